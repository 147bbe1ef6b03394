#include "module_writer.h"

#include <gtest/gtest.h>

#include "score_parser.h"

namespace velquor::modmaker {
namespace {

// Slot 0x12 is defined before slot 01, to show data goes in slot order, not score order.
constexpr char kScore[] =
    "title two slots\n"
    "sample 12 \"bass\" shape=saw length=8 loop=4,4 cycle=4 volume=48 finetune=-1\n"
    "sample 01 \"hat\" shape=drum length=6 noise=100\n"
    "order 0 0 0\n"
    "pattern 00\n"
    "00 C-3 01 C40 A#1 12 0F3 --- .. ... --- .. ...\n"
    "63 --- .. ... --- .. ... --- .. ... B-3 .. F7D\n";

class ModuleWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    score_ = ParseScore(kScore, "two.score");
    // Recognisable stand-ins for the synthesised data: the writer only places it.
    pcm_ = {{1, 2, 3, 4, 5, 6, 7, 8}, {-1, -2, -3, -4, -5, -6}};
    module_ = WriteModule(score_, pcm_);
  }

  int Byte(size_t offset) const { return module_.at(offset); }
  int Word(size_t offset) const { return module_.at(offset) << 8 | module_.at(offset + 1); }
  static size_t SlotHeader(int slot) { return 20 + (slot - 1) * 30; }

  Score score_;
  std::vector<std::vector<int8_t>> pcm_;
  std::vector<uint8_t> module_;
};

TEST_F(ModuleWriterTest, HeaderHoldsTitleSlotsOrdersAndSignature) {
  EXPECT_EQ(std::string(module_.begin(), module_.begin() + 10), std::string("two slots\0", 10));
  EXPECT_EQ(Byte(19), 0);

  const size_t hat = SlotHeader(1);
  EXPECT_EQ(std::string(module_.begin() + hat, module_.begin() + hat + 4), std::string("hat\0", 4));
  EXPECT_EQ(Word(hat + 22), 3);  // length in words
  EXPECT_EQ(Byte(hat + 25), 64);
  EXPECT_EQ(Word(hat + 26), 0);
  EXPECT_EQ(Word(hat + 28), 1);  // one-word loop: plays once

  const size_t bass = SlotHeader(0x12);
  EXPECT_EQ(Word(bass + 22), 4);
  EXPECT_EQ(Byte(bass + 24), 0x0F);  // finetune -1 as a signed nibble
  EXPECT_EQ(Byte(bass + 25), 48);
  EXPECT_EQ(Word(bass + 26), 2);
  EXPECT_EQ(Word(bass + 28), 2);

  const size_t empty = SlotHeader(2);
  EXPECT_EQ(Word(empty + 22), 0);
  EXPECT_EQ(Word(empty + 28), 1);

  EXPECT_EQ(Byte(950), 3);    // song length
  EXPECT_EQ(Byte(951), 127);  // restart byte, as ProTracker writes it
  EXPECT_EQ(Byte(952), 0);
  EXPECT_EQ(std::string(module_.begin() + 1080, module_.begin() + 1084), "M.K.");
}

TEST_F(ModuleWriterTest, CellsPackPeriodSampleAndEffect) {
  const struct {
    size_t offset;
    std::array<int, 4> bytes;
  } cells[] = {
      {1084, {0x00, 0xD6, 0x1C, 0x40}},      // C-3 01 C40: period 214
      {1084 + 4, {0x11, 0xE0, 0x20, 0xF3}},  // A#1 12 0F3: period 480, sample high nibble
      {1084 + 8, {0, 0, 0, 0}},              // empty
      {1084 + 63 * 16 + 12, {0x00, 0x71, 0x0F, 0x7D}},  // B-3 .. F7D: period 113, no sample
  };
  for (const auto& cell : cells) {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Byte(cell.offset + i), cell.bytes[i]) << cell.offset;
  }
}

TEST_F(ModuleWriterTest, EndsWithSampleDataInSlotOrder) {
  const size_t data = 1084 + 1024;
  ASSERT_EQ(module_.size(), data + 6 + 8);
  const std::vector<int8_t> tail(module_.begin() + data, module_.end());
  EXPECT_EQ(tail, (std::vector<int8_t>{-1, -2, -3, -4, -5, -6, 1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
}  // namespace velquor::modmaker
