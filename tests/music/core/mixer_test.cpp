// The mixer's output on known input: a sample of one constant byte played on chosen channels,
// so every output frame has a value that can be worked out: the side each channel leans to, the
// separation, the amplification, saturation instead of wrap-around, and the volume ramps.
#include <gtest/gtest.h>

#include <algorithm>

#include "module_builder.h"
#include "player.h"

namespace velquor::music::testing {
namespace {

constexpr size_t kFrames = 2000;

// Constant byte `value` looping on each channel in `channels`, at full volume.
std::vector<uint8_t> ConstantSong(int value, std::initializer_list<int> channels) {
  ModuleBuilder builder;
  builder.Sample(1, SampleSetup{.length = 1000, .volume = 64, .loop_length = 1000, .fill = value});
  for (int channel : channels) builder.Note(0, 0, channel, NoteEntry{kC2, 1, 0, 0});
  return builder.Build();
}

std::vector<int16_t> RenderFrames(Player& player, size_t frames) {
  std::vector<int16_t> out(2 * frames);
  EXPECT_EQ(player.Render(out.data(), frames), frames);
  return out;
}

struct SideCase {
  const char* name;
  std::initializer_list<int> channels;
  int separation, amplify;
  int left, right;  // every output frame
};

void PrintTo(const SideCase& side, std::ostream* out) {
  *out << side.name;
}

class Panning : public ::testing::TestWithParam<SideCase> {};

// Byte 100 at volume 64 interpolates to 100 * 256; at amplify 50 a channel fully on one side
// gives half of that.
TEST_P(Panning, ConstantSampleGivesTheseLevelsLeftAndRight) {
  const SideCase& side = GetParam();
  const std::vector<uint8_t> song = ConstantSong(100, side.channels);
  Player player;
  ASSERT_EQ(player.Load(song.data(), song.size()), LoadError::kNone);
  player.SetPanSeparation(side.separation);
  player.SetAmplify(side.amplify);
  const std::vector<int16_t> out = RenderFrames(player, kFrames);
  for (size_t i = 0; i < kFrames; ++i) {
    ASSERT_NEAR(out[2 * i], side.left, 2) << "left of frame " << i;
    ASSERT_NEAR(out[2 * i + 1], side.right, 2) << "right of frame " << i;
  }
}

const SideCase kSides[] = {
    {"FirstChannelLeft", {0}, 100, 50, 12800, 0},
    {"SecondChannelRight", {1}, 100, 50, 0, 12800},
    {"ThirdChannelRight", {2}, 100, 50, 0, 12800},
    {"FourthChannelLeft", {3}, 100, 50, 12800, 0},
    {"NoSeparationIsMono", {0}, 0, 50, 6400, 6400},
    {"HalfSeparation", {1}, 50, 50, 3200, 9600},
    {"FullAmplify", {0}, 100, 100, 25600, 0},
    {"Silenced", {0, 1, 2, 3}, 100, 0, 0, 0},
    {"FourChannelsAtDefaultsStayInRange", {0, 1, 2, 3}, 100, 50, 25600, 25600},
    {"SaturatesInsteadOfWrapping", {0, 1, 2, 3}, 0, 100, 32767, 32767},
};

INSTANTIATE_TEST_SUITE_P(Mixer, Panning, ::testing::ValuesIn(kSides),
                         [](const ::testing::TestParamInfo<SideCase>& info) {
                           return std::string(info.param.name);
                         });

// Past four channels each channel weighs half per doubling: all eight at full volume reach what
// four do, and the fifth channel sits left like the first.
TEST(Mixer, EightChannelsShareTheHeadroomOfFour) {
  ModuleBuilder builder;
  builder.Signature("8CHN").Channels(8);
  builder.Sample(1, SampleSetup{.length = 1000, .volume = 64, .loop_length = 1000, .fill = 100});
  builder.Note(0, 0, 4, NoteEntry{kC2, 1, 0, 0});
  std::vector<uint8_t> song = builder.Build();
  Player player;
  ASSERT_EQ(player.Load(song.data(), song.size()), LoadError::kNone);
  std::vector<int16_t> out = RenderFrames(player, kFrames);
  EXPECT_NEAR(out[2 * (kFrames - 1)], 6400, 2);
  EXPECT_EQ(out[2 * (kFrames - 1) + 1], 0);
  for (int channel = 0; channel < 8; ++channel)
    builder.Note(0, 0, channel, NoteEntry{kC2, 1, 0, 0});
  song = builder.Build();
  ASSERT_EQ(player.Load(song.data(), song.size()), LoadError::kNone);
  out = RenderFrames(player, kFrames);
  EXPECT_NEAR(out[2 * (kFrames - 1)], 25600, 8);
  EXPECT_NEAR(out[2 * (kFrames - 1) + 1], 25600, 8);
}

TEST(Mixer, NegativeSaturation) {
  const std::vector<uint8_t> song = ConstantSong(0x80, {0, 1, 2, 3});  // -128
  Player player;
  ASSERT_EQ(player.Load(song.data(), song.size()), LoadError::kNone);
  player.SetAmplify(100);
  player.SetPanSeparation(0);
  const std::vector<int16_t> out = RenderFrames(player, 100);
  EXPECT_EQ(*std::max_element(out.begin(), out.end()), -32768);
}

TEST(Mixer, OutOfRangeSettingsAreClamped) {
  const std::vector<uint8_t> song = ConstantSong(100, {0});
  Player player;
  ASSERT_EQ(player.Load(song.data(), song.size()), LoadError::kNone);
  player.SetAmplify(1000);
  player.SetPanSeparation(-5);
  const std::vector<int16_t> out = RenderFrames(player, 10);
  EXPECT_NEAR(out[0], 12800, 2);  // amplify 100, mono
  EXPECT_EQ(out[0], out[1]);
}

TEST(Mixer, InterpolatesBetweenBytes) {
  // Bytes count 1, 2, 3, ...: one byte is 128 at the output, and at period 428 each frame moves
  // 0.188 bytes on, so consecutive frames rise by about 24 instead of jumping by 128.
  ModuleBuilder builder;
  builder.Sample(1, SampleSetup{.length = 100, .volume = 64, .loop_length = 100});
  builder.Note(0, 0, 0, NoteEntry{kC2, 1, 0, 0});
  const std::vector<uint8_t> song = builder.Build();
  Player player;
  ASSERT_EQ(player.Load(song.data(), song.size()), LoadError::kNone);
  const std::vector<int16_t> out = RenderFrames(player, 40);
  for (size_t i = 1; i < 40; ++i) {
    const int rise = out[2 * i] - out[2 * (i - 1)];
    EXPECT_GE(rise, 20) << i;
    EXPECT_LE(rise, 30) << i;
  }
}

TEST(Mixer, RampingSoftensNoteStarts) {
  const std::vector<uint8_t> song = ConstantSong(100, {0});
  for (const bool ramping : {false, true}) {
    Player player;
    ASSERT_EQ(player.Load(song.data(), song.size()), LoadError::kNone);
    player.SetFlags(ramping ? kFlagRamp : 0);
    const std::vector<int16_t> out = RenderFrames(player, 200);
    if (ramping) {
      EXPECT_LT(out[0], 1000);
      for (size_t i = 1; i < 64; ++i) EXPECT_GE(out[2 * i], out[2 * (i - 1)]) << i;
    } else {
      EXPECT_NEAR(out[0], 12800, 2);
    }
    EXPECT_NEAR(out[2 * 150], 12800, 2);
  }
}

TEST(Mixer, RampingGlidesVolumeChangesAndNoteCuts) {
  ModuleBuilder builder;
  builder.Sample(1, SampleSetup{.length = 1000, .volume = 64, .loop_length = 1000, .fill = 100});
  builder.Note(0, 0, 0, NoteEntry{kC2, 1, 0, 0}).Note(0, 1, 0, NoteEntry{0, 0, 0xC, 0});
  const std::vector<uint8_t> song = builder.Build();
  Player player;
  ASSERT_EQ(player.Load(song.data(), song.size()), LoadError::kNone);
  player.SetFlags(kFlagRamp);
  const std::vector<int16_t> out = RenderFrames(player, 6 * 882 + 200);
  const size_t cut = 6 * 882;
  EXPECT_NEAR(out[2 * (cut - 1)], 12800, 2);
  EXPECT_GT(out[2 * cut], 10000) << "no jump to silence";
  for (size_t i = cut + 1; i < cut + 64; ++i) EXPECT_LE(out[2 * i], out[2 * (i - 1)]) << i;
  EXPECT_EQ(out[2 * (cut + 100)], 0);
}

TEST(Mixer, RetriggerFadesOutTheOldSoundWhenRamping) {
  ModuleBuilder builder;
  builder.Sample(1, SampleSetup{.length = 1000, .volume = 64, .loop_length = 1000, .fill = 100});
  builder.Note(0, 0, 0, NoteEntry{kC2, 1, 0, 0}).Note(0, 1, 0, NoteEntry{kC2, 1, 0, 0});
  const std::vector<uint8_t> song = builder.Build();
  Player player;
  ASSERT_EQ(player.Load(song.data(), song.size()), LoadError::kNone);
  player.SetFlags(kFlagRamp);
  const std::vector<int16_t> out = RenderFrames(player, 6 * 882 + 200);
  const size_t restart = 6 * 882;
  // The old note fading out and the new one fading in add up to the same level.
  for (size_t i = restart; i < restart + 100; ++i) EXPECT_NEAR(out[2 * i], 12800, 300) << i;
}

// Notes on every channel with slides and vibrato, over a looping and a one-shot sample.
std::vector<uint8_t> BusySong() {
  ModuleBuilder builder;
  builder.Sample(1,
                 SampleSetup{.length = 300, .volume = 50, .loop_start = 100, .loop_length = 200});
  builder.Sample(2, SampleSetup{.length = 900, .volume = 64});
  for (int row = 0; row < 64; row += 2) {
    builder.Note(0, row, row % 4, NoteEntry{kC2 - row, 1 + row % 2, 0xA, 0x02});
    builder.Note(0, row + 1, (row + 1) % 4, NoteEntry{0, 0, 0x4, 0x36});
  }
  return builder.Build();
}

// Renders `frames` frames of `song` in one call, and again in calls of the sizes `next` gives
// (from 1 on), with `flags` and `separation`; the two must be the same.
void ExpectPiecesSoundAsTheWhole(const std::vector<uint8_t>& song, uint32_t flags, int separation,
                                 size_t (*next)(size_t chunk)) {
  Player whole, pieces;
  ASSERT_EQ(whole.Load(song.data(), song.size()), LoadError::kNone);
  ASSERT_EQ(pieces.Load(song.data(), song.size()), LoadError::kNone);
  for (Player* player : {&whole, &pieces}) {
    player->SetFlags(flags);
    player->SetPanSeparation(separation);
  }
  const size_t frames = 3 * 44100;
  const std::vector<int16_t> expected = RenderFrames(whole, frames);
  std::vector<int16_t> got(2 * frames);
  size_t done = 0;
  for (size_t chunk = 1; done < frames; chunk = next(chunk)) {
    const size_t asked = std::min(chunk, frames - done);
    const size_t produced = pieces.Render(got.data() + 2 * done, asked);
    ASSERT_EQ(produced, asked) << "at frame " << done;
    done += produced;
  }
  EXPECT_EQ(got, expected) << "flags " << flags << ", separation " << separation;
}

TEST(Mixer, BufferSizesDoNotChangeTheSound) {
  for (const uint32_t flags : {0u, uint32_t{kFlagRamp}}) {
    ExpectPiecesSoundAsTheWhole(BusySong(), flags, 100,
                                [](size_t chunk) { return chunk * 7 % 1000 + 1; });
  }
}

// Long runs are mixed several frames at a time, pieces of one to three frames one at a time:
// both ways give the same values, on one side and on both.
TEST(Mixer, FramesMixedTogetherSoundAsFramesMixedAlone) {
  for (const int separation : {100, 37}) {
    ExpectPiecesSoundAsTheWhole(BusySong(), 0, separation,
                                [](size_t chunk) { return chunk % 3 + 1; });
  }
}

}  // namespace
}  // namespace velquor::music::testing
