// Checks the committed module on its own terms, reading its bytes without the writer: the layout
// the intro's player and any other ProTracker player expect, and that two independent players
// load it as a four-channel song of the intended length.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>
#include <xmp.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr size_t kHeaderSize = 1084;
constexpr size_t kPatternSize = 64 * 4 * 4;
constexpr int kSlots = 31;

class StoredModule : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream file(VELQUOR_STORED_MODULE, std::ios::binary);
    ASSERT_TRUE(file) << "cannot read " << VELQUOR_STORED_MODULE;
    bytes_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes_.size(), kHeaderSize);
  }

  int Byte(size_t offset) const { return bytes_.at(offset); }
  int Word(size_t offset) const { return Byte(offset) << 8 | Byte(offset + 1); }
  size_t SlotHeader(int slot) const { return 20 + static_cast<size_t>(slot) * 30; }
  int SongLength() const { return Byte(950); }
  // Players size the pattern block by the highest entry of all 128, played or not.
  int StoredPatterns() const {
    int highest = 0;
    for (int position = 0; position < 128; ++position)
      highest = std::max(highest, Byte(952 + position));
    return highest + 1;
  }

  std::vector<uint8_t> bytes_;
};

TEST_F(StoredModule, IsAFourChannelProTrackerModule) {
  EXPECT_EQ(std::string(bytes_.begin() + 1080, bytes_.begin() + 1084), "M.K.");
  EXPECT_EQ(std::string(bytes_.begin(), std::find(bytes_.begin(), bytes_.begin() + 20, 0)),
            "velquor");
  EXPECT_LT(bytes_.size(), 64u * 1024) << "the module rides inside a 128 KiB program";
}

TEST_F(StoredModule, OrdersPlayStoredPatterns) {
  ASSERT_GE(SongLength(), 1);
  ASSERT_LE(SongLength(), 128);
  EXPECT_LE(StoredPatterns(), 64);
  std::vector<bool> played(StoredPatterns(), false);
  for (int position = 0; position < SongLength(); ++position) played[Byte(952 + position)] = true;
  for (int position = SongLength(); position < 128; ++position) {
    EXPECT_EQ(Byte(952 + position), 0) << "unplayed order entry " << position;
  }
  for (size_t pattern = 0; pattern < played.size(); ++pattern) {
    EXPECT_TRUE(played[pattern]) << "pattern " << pattern << " is stored but never played";
  }
}

TEST_F(StoredModule, SampleSlotsFitTheFileExactly) {
  size_t sample_bytes = 0;
  for (int slot = 0; slot < kSlots; ++slot) {
    const size_t header = SlotHeader(slot);
    const int length = Word(header + 22);
    const int loop_start = Word(header + 26);
    const int loop_length = Word(header + 28);
    EXPECT_EQ(Byte(header + 24) & 0xF0, 0) << "finetune of slot " << slot + 1;
    EXPECT_LE(Byte(header + 25), 64) << "volume of slot " << slot + 1;
    EXPECT_GE(loop_length, 1) << "slot " << slot + 1;
    if (loop_length > 1) EXPECT_LE(loop_start + loop_length, length) << "slot " << slot + 1;
    sample_bytes += 2 * static_cast<size_t>(length);
  }
  EXPECT_EQ(bytes_.size(), kHeaderSize + StoredPatterns() * kPatternSize + sample_bytes);
}

TEST_F(StoredModule, OpenMptPlaysFourChannelsForOneToTwoMinutes) {
  openmpt_module* module = openmpt_module_create_from_memory2(
      bytes_.data(), bytes_.size(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(openmpt_module_get_num_channels(module), 4);
  EXPECT_EQ(openmpt_module_get_num_orders(module), SongLength());
  const double seconds = openmpt_module_get_duration_seconds(module);
  EXPECT_GE(seconds, 60.0);
  EXPECT_LE(seconds, 120.0);
  openmpt_module_destroy(module);
}

TEST_F(StoredModule, LibxmpLoadsItAsProTracker) {
  xmp_context context = xmp_create_context();
  ASSERT_EQ(xmp_load_module_from_memory(context, bytes_.data(), static_cast<long>(bytes_.size())),
            0);
  xmp_module_info info;
  xmp_get_module_info(context, &info);
  EXPECT_EQ(info.mod->chn, 4);
  EXPECT_EQ(info.mod->smp, 31);
  EXPECT_EQ(info.mod->len, SongLength());
  EXPECT_EQ(info.mod->pat, StoredPatterns());
  EXPECT_NE(std::string(info.mod->type).find("M.K."), std::string::npos) << info.mod->type;
  xmp_release_module(context);
  xmp_free_context(context);
}

}  // namespace
