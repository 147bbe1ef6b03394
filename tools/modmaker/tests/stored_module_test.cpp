// Checks the committed module on its own terms, reading its bytes without the writer: the layout
// the intro's player and any other ProTracker player expect, that two independent players
// load it as a four-channel song of the intended length, and how the intro's own player sounds
// it: both sides equally loud, and a loop that goes round without a seam.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>
#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "player.h"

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

// The intro's own player, with the intro's flags, renders the song once and then `extra` frames of
// its second time round.
std::vector<int16_t> RenderOnceAndOn(const std::vector<uint8_t>& module, uint64_t extra,
                                     uint64_t* song_frames) {
  using namespace velquor::music;
  Player player;
  if (player.Load(module.data(), module.size()) != LoadError::kNone) return {};
  player.SetFlags(kFlagRamp | kFlagLoop | kFlagStopOnJump);
  *song_frames = player.LengthInFrames();
  std::vector<int16_t> frames(2 * (*song_frames + extra));
  player.Render(frames.data(), *song_frames + extra);
  return frames;
}

// The mean power of `count` values, given the sum of their squares, in dB of full scale.
double Decibels(double sum_of_squares, size_t count) {
  return 10 * std::log10(sum_of_squares / static_cast<double>(count) / (32768.0 * 32768.0));
}

double SideLevel(const std::vector<int16_t>& frames, uint64_t frame_count, int side) {
  double sum = 0;
  for (uint64_t frame = 0; frame < frame_count; ++frame) {
    const double value = frames[2 * frame + side];
    sum += value * value;
  }
  return Decibels(sum, frame_count);
}

// The first bar: 16 rows of six ticks of 882 frames, at the song's speed 6 and tempo 125.
constexpr uint64_t kBarFrames = 16 * 6 * 882;

TEST_F(StoredModule, BothSidesCarryTheSameWeight) {
  uint64_t song_frames = 0;
  const std::vector<int16_t> frames = RenderOnceAndOn(bytes_, 0, &song_frames);
  ASSERT_GT(song_frames, 0u);
  const double left = SideLevel(frames, song_frames, 0);
  const double right = SideLevel(frames, song_frames, 1);
  EXPECT_NEAR(left, right, 2.0) << "left " << left << " dBFS, right " << right << " dBFS";
}

// Nothing of the song's end may ring on into its second time round: the first bar sounds as it
// did the first time, but for the few milliseconds in which cut notes fade out.
TEST_F(StoredModule, SecondTimeRoundOpensLikeTheFirst) {
  uint64_t song_frames = 0;
  const std::vector<int16_t> frames = RenderOnceAndOn(bytes_, kBarFrames, &song_frames);
  ASSERT_GT(song_frames, kBarFrames);
  double first = 0;
  double difference = 0;
  for (size_t i = 0; i < 2 * kBarFrames; ++i) {
    const double value = frames[i];
    const double again = frames[2 * song_frames + i];
    first += value * value;
    difference += (again - value) * (again - value);
  }
  const double first_level = Decibels(first, 2 * kBarFrames);
  const double difference_level = Decibels(difference, 2 * kBarFrames);
  EXPECT_LT(difference_level, first_level - 30)
      << "the first bar is at " << first_level << " dBFS, its difference the second time round at "
      << difference_level << " dBFS";
}

}  // namespace
