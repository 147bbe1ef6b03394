// Effects tick by tick: each case is a few rows on channel 0 of a built module, and what the sound
// chip hears after every tick (period and volume, and where asked the byte position in the
// sample and how many sample bytes the effects have rewritten), worked out by hand from how
// ProTracker runs each effect.
#include <gtest/gtest.h>

#include "module_builder.h"
#include "player.h"

namespace velquor::music::testing {
namespace {

// At the default tempo of 125 a tick lasts exactly 882 frames.
constexpr size_t kFramesPerTick = 882;
// Sample 1: 4000 bytes looping whole at volume 48. Sample 2: volume 20, finetune +7. Sample 3:
// a 200-byte loop at volume 64. Sample 4: 300 bytes without a loop. Sample 5: empty.
constexpr int kSampleVolume = 48;
// Bytes a note at period 428 moves on in one tick: 882 * 3546895 / (428 * 44100).
constexpr int kC2BytesPerTick = 165;

struct Row {
  int row;
  NoteEntry note;
  int channel = 0;
};

struct TickState {
  int period;
  int volume;
  int position = -1;  // bytes into the sample; -1 = not checked
  int sample = -1;    // the sample whose bytes play (0: none); -1 = not checked
  int inverted = -1;  // bytes of all samples that differ from the file's; -1 = not checked
};

// The samples below hold the builder's bytes 1..100 over and over.
int InvertedBytes(const Player& player) {
  int inverted = 0;
  for (int sample = 1; sample <= 5; ++sample) {
    const std::span<const int8_t> bytes = player.SampleBytes(sample);
    for (size_t i = 0; i < bytes.size(); ++i) inverted += bytes[i] != 1 + static_cast<int>(i % 100);
  }
  return inverted;
}

struct EffectCase {
  const char* name;
  std::vector<Row> rows;
  std::vector<TickState> ticks;
};

void PrintTo(const EffectCase& effect_case, std::ostream* out) {
  *out << effect_case.name;
}

class EffectTicks : public ::testing::TestWithParam<EffectCase> {};

TEST_P(EffectTicks, ChipStateAfterEachTick) {
  ModuleBuilder builder;
  builder.Sample(1, SampleSetup{.length = 4000, .volume = kSampleVolume, .loop_length = 4000});
  builder.Sample(2, SampleSetup{.length = 4000, .volume = 20, .finetune = 7, .loop_length = 4000});
  builder.Sample(3, SampleSetup{.length = 200, .volume = 64, .loop_length = 200});
  builder.Sample(4, SampleSetup{.length = 300, .volume = 64});
  builder.Sample(5, SampleSetup{.volume = 0});
  for (const Row& row : GetParam().rows) builder.Note(0, row.row, row.channel, row.note);
  const std::vector<uint8_t> module = builder.Build();
  Player player;
  ASSERT_EQ(player.Load(module.data(), module.size()), LoadError::kNone);
  for (size_t tick = 0; tick < GetParam().ticks.size(); ++tick) {
    ASSERT_EQ(player.Render(nullptr, kFramesPerTick), kFramesPerTick);
    const TickState& want = GetParam().ticks[tick];
    const ChannelState got = player.Channel(0);
    EXPECT_EQ(got.period, want.period) << "period after tick " << tick;
    EXPECT_EQ(got.volume, want.volume) << "volume after tick " << tick;
    if (want.position >= 0) {
      EXPECT_NEAR(static_cast<int>(got.position), want.position, 1)
          << "position after tick " << tick;
    }
    if (want.sample >= 0) EXPECT_EQ(got.sample, want.sample) << "sample after tick " << tick;
    if (want.inverted >= 0) {
      EXPECT_EQ(InvertedBytes(player), want.inverted) << "inverted bytes after tick " << tick;
    }
  }
}

constexpr int V = kSampleVolume;
constexpr int P = kC2BytesPerTick;

const EffectCase kCases[] = {
    {"PortamentoUp", {{0, {kC2, 1, 0x1, 3}}}, {{428, V}, {425, V}, {422, V}, {419, V}, {416, V}}},
    {"PortamentoDownStopsAt856",
     {{0, {808, 1, 0x2, 0x20}}},
     {{808, V}, {840, V}, {856, V}, {856, V}}},
    {"PortamentoUpStopsAt113", {{0, {120, 1, 0x1, 5}}}, {{120, V}, {115, V}, {113, V}, {113, V}}},
    {"TonePortamentoReachesTargetAndStops",
     {{0, {kC2, 1, 0, 0}}, {1, {kC3, 1, 0x3, 0x40}}},
     {{428, V},
      {428, V},
      {428, V},
      {428, V},
      {428, V},
      {428, V},
      {428, V},
      {364, V},
      {300, V},
      {236, V},
      {214, V},
      {214, V}}},
    {"TonePortamentoKeepsSpeedWithoutParameter",
     {{0, {kC2, 1, 0, 0}}, {1, {kC3, 1, 0x3, 0x20}}, {2, {0, 0, 0x3, 0}}},
     {{428, V},
      {428, V},
      {428, V},
      {428, V},
      {428, V},
      {428, V},
      {428, V},
      {396, V},
      {364, V},
      {332, V},
      {300, V},
      {268, V},
      {268, V},
      {236, V},
      {214, V},
      {214, V}}},
    {"VibratoNotOnFirstTickAndResetOnNextRow",
     {{0, {kC2, 1, 0x4, 0x48}}, {1, {0, 0, 0x4, 0}}},
     {{428, V}, {428, V}, {434, V}, {439, V}, {442, V}, {443, V}, {428, V}, {442, V}, {439, V}}},
    {"TremoloLeavesFirstTickAlone",
     {{0, {kC2, 1, 0x7, 0x42}}},
     {{428, V}, {428, V}, {428, V + 3}, {428, V + 5}, {428, V + 7}, {428, V + 7}}},
    {"VolumeSlideDown", {{0, {kC2, 1, 0xA, 0x04}}}, {{428, V}, {428, 44}, {428, 40}, {428, 36}}},
    {"VolumeSlideUpStopsAt64",
     {{0, {kC2, 1, 0xA, 0x80}}},
     {{428, V}, {428, 56}, {428, 64}, {428, 64}}},
    {"Arpeggio",
     {{0, {kC2, 1, 0x0, 0x47}}},
     {{428, V}, {339, V}, {285, V}, {428, V}, {339, V}, {285, V}}},
    {"ArpeggioPastTopGivesZeroThenWraps",
     {{0, {113, 1, 0x0, 0x1F}}},
     {{113, V}, {0, V}, {401, V}, {113, V}}},
    {"SetVolumeClampsTo64", {{0, {kC2, 1, 0xC, 0x50}}}, {{428, 64}, {428, 64}}},
    {"NoteCutOnItsTick", {{0, {kC2, 1, 0xE, 0xC2}}}, {{428, V}, {428, V}, {428, 0}, {428, 0}}},
    // At speed F a byte a tick, from the row's own tick on and through the next row, until EF0.
    {"InvertLoopEveryTickUntilEF0",
     {{0, {kC2, 3, 0xE, 0xFF}}, {2, {0, 0, 0xE, 0xF0}}},
     {{428, 64, -1, 3, 1},
      {428, 64, -1, 3, 2},
      {428, 64, -1, 3, 3},
      {428, 64, -1, 3, 4},
      {428, 64, -1, 3, 5},
      {428, 64, -1, 3, 6},
      {428, 64, -1, 3, 7},
      {428, 64, -1, 3, 8},
      {428, 64, -1, 3, 9},
      {428, 64, -1, 3, 10},
      {428, 64, -1, 3, 11},
      {428, 64, -1, 3, 12},
      {428, 64, -1, 3, 13},
      {428, 64, -1, 3, 13},
      {428, 64, -1, 3, 13}}},
    // At speed 8 a byte every eighth step; a row that sets the speed again takes two steps.
    {"InvertLoopSlowlyTwoStepsOnAnEFxRow",
     {{0, {kC2, 3, 0xE, 0xF8}}, {1, {0, 0, 0xE, 0xF8}}},
     {{428, 64, -1, 3, 0},
      {428, 64, -1, 3, 0},
      {428, 64, -1, 3, 0},
      {428, 64, -1, 3, 0},
      {428, 64, -1, 3, 0},
      {428, 64, -1, 3, 0},
      {428, 64, -1, 3, 1},
      {428, 64, -1, 3, 1}}},
    {"FinePortamentoOnceOnFirstTick", {{0, {kC2, 1, 0xE, 0x12}}}, {{426, V}, {426, V}, {426, V}}},
    {"FineVolumeUpAndDown",
     {{0, {kC2, 1, 0xE, 0xA4}}, {1, {0, 0, 0xE, 0xB8}}},
     {{428, 52}, {428, 52}, {428, 52}, {428, 52}, {428, 52}, {428, 52}, {428, 44}}},
    {"FinetuneOfSample", {{0, {kC2, 2, 0, 0}}}, {{407, 20}}},
    {"SetFinetuneWithNote", {{0, {kC2, 1, 0xE, 0x5F}}}, {{431, V}}},
    {"NoteDelayStartsOnItsTick",
     {{0, {kC2, 1, 0xE, 0xD3}}},
     {{0, V, 0}, {0, V, 0}, {0, V, 0}, {428, V, P}, {428, V, 2 * P + 1}}},
    {"RetriggerEveryThirdTickNotOnFirst",
     {{0, {kC2, 1, 0xE, 0x93}}},
     {{428, V, P}, {428, V, 2 * P + 1}, {428, V, 3 * P + 2}, {428, V, P}, {428, V, 2 * P + 1}}},
    {"SampleOffset", {{0, {kC2, 1, 0x9, 0x02}}}, {{428, V, 512 + P}}},
    {"SampleOffsetCountsTwiceForRetrigger",
     {{0, {kC2, 1, 0x9, 0x02}}, {1, {0, 0, 0xE, 0x91}}},
     {{428, V}, {428, V}, {428, V}, {428, V}, {428, V}, {428, V}, {428, V, 1024 + P}}},
    {"SampleOffsetPastEndPlaysTheLoop", {{0, {kC2, 1, 0x9, 0x40}}}, {{428, V, P}}},
    {"LoneInstrumentSwapsWhenTheLoopEnds",
     {{0, {kC2, 3, 0, 0}}, {1, {0, 1, 0, 0}}},
     {{428, 64, P, 3},
      {428, 64},
      {428, 64},
      {428, 64},
      {428, 64},
      {428, 64, 194, 3},
      {428, V, 160, 1}}},
    {"OneShotSampleEnds", {{0, {kC2, 4, 0, 0}}}, {{428, 64, P, 4}, {428, 64, -1, 0}}},
    {"SwapToEmptySlotFallsSilentAtLoopEnd",
     {{0, {kC2, 3, 0, 0}}, {1, {0, 5, 0, 0}}, {2, {0, 3, 0, 0}}},
     {{428, 64},
      {428, 64},
      {428, 64},
      {428, 64},
      {428, 64},
      {428, 64, -1, 3},
      {428, 0, -1, 0},
      {428, 0, -1, 0},
      {428, 0, -1, 0},
      {428, 0, -1, 0},
      {428, 0, -1, 0},
      {428, 0, -1, 0},
      {428, 64, -1, 3}}},
    {"NewNoteKeepsThePortamentoTarget",
     {{0, {kC2, 1, 0, 0}}, {1, {kC3, 1, 0x3, 0x01}}, {2, {kD2, 1, 0, 0}}, {3, {0, 0, 0x3, 0x10}}},
     {{428, V}, {428, V}, {428, V}, {428, V}, {428, V}, {428, V}, {428, V},
      {427, V}, {426, V}, {425, V}, {424, V}, {423, V}, {381, V}, {381, V},
      {381, V}, {381, V}, {381, V}, {381, V}, {381, V}, {365, V}, {349, V}}},
    {"RowDelayRunsFineSlidesAgain",
     {{0, {kC2, 1, 0xE, 0x12}}, {0, {0, 0, 0xE, 0xE1}, 1}},
     {{426, V}, {426, V}, {426, V}, {426, V}, {426, V}, {426, V}, {424, V}, {424, V}}},
    {"RowDelayRunsNoteDelayAgain",
     {{0, {kC2, 1, 0xE, 0xD2}}, {0, {0, 0, 0xE, 0xE1}, 1}},
     {{0, V},
      {0, V},
      {428, V, P},
      {428, V},
      {428, V},
      {428, V, 4 * P + 2},
      {428, V},
      {428, V},
      {428, V, P}}},
    {"NoteDelayBeyondTheRowBendsTheNextRow",
     {{0, {kC2, 1, 0, 0}}, {1, {kE2, 1, 0xE, 0xD9}}},
     // The first note plays on untouched (165.75 bytes a tick), then bends to E-2 (209.26).
     {{428, V},
      {428, V},
      {428, V},
      {428, V},
      {428, V},
      {428, V},
      {428, V, 1160},
      {428, V},
      {428, V},
      {428, V},
      {428, V},
      {428, V},
      {339, V, 2198}}},
    {"GlissandoRoundsTheSlideToNotes",
     {{0, {kC2, 1, 0xE, 0x31}}, {1, {kC3, 1, 0x3, 0x20}}},
     {{428, V},
      {428, V},
      {428, V},
      {428, V},
      {428, V},
      {428, V},
      {428, V},
      {381, V},
      {360, V},
      {320, V}}},
    // E41: the vibrato's ramp climbs by 8 a step while the position is below 128 and falls
    // from 255 after; speed 15 moves the position 60 a tick.
    {"VibratoRampWaveFromE41",
     {{0, {kC2, 1, 0xE, 0x41}}, {1, {0, 0, 0x4, 0xF8}}},
     {{428, V},
      {428, V},
      {428, V},
      {428, V},
      {428, V},
      {428, V},
      {428, V},
      {428, V},
      {435, V},
      {443, V},
      {419, V},
      {427, V}}},
    {"VibratoSquareWaveFromE42",
     {{0, {kC2, 1, 0xE, 0x42}}, {1, {0, 0, 0x4, 0xF8}}},
     {{428, V},
      {428, V},
      {428, V},
      {428, V},
      {428, V},
      {428, V},
      {428, V},
      {443, V},
      {443, V},
      {443, V},
      {413, V},
      {413, V}}},
    // E71 gives the tremolo the ramp, whose direction follows the vibrato's position (160 after
    // a vibrato of depth 0), not the tremolo's own (0 to 64 here): the tracker's quirk.
    {"TremoloRampFromE71ReadsTheVibratoPosition",
     {{0, {kC2, 1, 0x4, 0x80}}, {1, {0, 0, 0xE, 0x71}}, {2, {0, 0, 0x7, 0x44}}},
     {{428, V},
      {428, V},
      {428, V},
      {428, V},
      {428, V},
      {428, V},
      {428, V},
      {428, V},
      {428, V},
      {428, V},
      {428, V},
      {428, V},
      {428, V},
      {428, 63},
      {428, 61},
      {428, 59},
      {428, 57},
      {428, 55}}},
    {"TonePortamentoWithVolumeSlide5xy",
     {{0, {kC2, 1, 0, 0}}, {1, {kC3, 1, 0x3, 0x10}}, {2, {0, 0, 0x5, 0x02}}},
     {{428, V},
      {428, V},
      {428, V},
      {428, V},
      {428, V},
      {428, V},
      {428, V},
      {412, V},
      {396, V},
      {380, V},
      {364, V},
      {348, V},
      {348, V},
      {332, 46},
      {316, 44},
      {300, 42},
      {284, 40},
      {268, 38}}},
    {"VibratoWithVolumeSlide6xy",
     {{0, {kC2, 1, 0x4, 0x48}}, {1, {0, 0, 0x6, 0x20}}},
     {{428, V},
      {428, V},
      {434, V},
      {439, V},
      {442, V},
      {443, V},
      {428, V},
      {442, 50},
      {439, 52},
      {434, 54},
      {428, 56},
      {422, 58}}},
    // At speed 1 (set on channel 1) every tick reads a row: rows 1 and 2 play twice.
    {"PatternLoopE6xPlaysItsRowsAgain",
     {{0, {0, 0, 0xF, 0x01}, 1},
      {0, {kC2, 1, 0, 0}},
      {1, {kD2, 1, 0xE, 0x60}},
      {2, {kE2, 1, 0xE, 0x61}},
      {3, {kC3, 1, 0, 0}}},
     {{428, V}, {381, V}, {339, V}, {381, V}, {339, V}, {214, V}, {214, V}}},
};

INSTANTIATE_TEST_SUITE_P(Effects, EffectTicks, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EffectCase>& info) {
                           return std::string(info.param.name);
                         });

// Every EFx speed has its own step: the tracker's table, not a formula. With the count reset each
// time a byte flips, speed x flips a byte every `ticks_per_byte` ticks, counted from the EFx row's
// first tick.
TEST(InvertLoop, EachSpeedFlipsAByteEveryNthTick) {
  struct SpeedCase {
    int speed;
    int ticks_per_byte;  // 128 divided by the speed's step, rounded up
  };
  const SpeedCase cases[] = {{1, 26}, {2, 22}, {3, 19}, {4, 16}, {5, 13}, {6, 12}, {7, 10}, {8, 8},
                             {9, 7},  {10, 6}, {11, 5}, {12, 4}, {13, 3}, {14, 2}, {15, 1}};
  for (const SpeedCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "EF" << c.speed);
    ModuleBuilder builder;
    builder.Sample(3, SampleSetup{.length = 200, .volume = 64, .loop_length = 200});
    builder.Note(0, 0, 0, NoteEntry{kC2, 3, 0xE, 0xF0 | c.speed});
    const std::vector<uint8_t> module = builder.Build();
    Player player;
    ASSERT_EQ(player.Load(module.data(), module.size()), LoadError::kNone);
    for (int tick = 0; tick < 2 * c.ticks_per_byte; ++tick) {
      ASSERT_EQ(player.Render(nullptr, kFramesPerTick), kFramesPerTick);
      EXPECT_EQ(InvertedBytes(player), (tick + 1) / c.ticks_per_byte) << "after tick " << tick;
    }
  }
}

}  // namespace
}  // namespace velquor::music::testing
