// Impulse Tracker's effects as the tracker played them, on modules built in code, tick by tick:
// the song's global volume over every channel, pitch in frequencies with linear or Amiga slides,
// its waveforms, tremor, retrigger and S-commands.
#include <gtest/gtest.h>

#include <cmath>

#include "it_builder.h"
#include "play_ticks.h"
#include "player.h"
#include "row_trace.h"
#include "s3m_builder.h"

namespace velquor::music::testing {
namespace {

constexpr ItSample kLooped{.length = 2000, .volume = 40, .loop_start = 0, .loop_end = 2000};

// A global volume set on a row weighs the channels to its left on that row's first tick too:
// the song's volume weighs the mix, not each channel as it is read.
TEST(ImpulseEffects, GlobalVolumeReachesChannelsToItsLeftAtOnce) {
  const std::vector<uint8_t> it = ItBuilder()
                                      .Channel(0, 32, 64)
                                      .Channel(1, 32, 64)
                                      .Sample(1, kLooped)
                                      .Note(0, 0, 0, ItCell{kItC5, 1})
                                      .Note(0, 0, 1, ItCell{-1, 0, -1, 'V', 0x20})
                                      .Build();
  const std::vector<uint8_t> s3m =
      S3mBuilder()
          .Sample(1, {.length = 2000, .volume = 40, .loop_start = 0, .loop_end = 2000})
          .Note(0, 0, 0, S3mCell{kS3mC4, 1})
          .Note(0, 0, 1, S3mCell{0, 0, -1, 'V', 0x10})
          .Build();
  for (const auto& [file, volume] : {std::pair{it, 10}, std::pair{s3m, 10}}) {
    Player player;
    ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
    EXPECT_EQ(AfterTicks(player, 1).volume, volume);
  }
}

struct PitchCase {
  const char* name;
  int flags;  // of the song: kItLinearSlides, or none for Amiga slides
  std::vector<ItCell> rows;
  int ticks;       // played, at speed 4
  double octaves;  // where the first channel's frequency then stands, from C-5's 8363 Hz
  double periods;  // or, for Amiga slides, how many quarter periods it moved (1712 at C-5)
};

void PrintTo(const PitchCase& pitch, std::ostream* out) {
  *out << pitch.name;
}

class Pitches : public ::testing::TestWithParam<PitchCase> {};

constexpr int kOldEffects = 0x10;

// Each repeat of a delayed row has a first tick of its own, which sets the global volume again
// before the slide beside it goes on (volume 40, speed 2).
TEST(ImpulseEffects, GlobalVolumeIsSetAgainOnEachRepeatOfARow) {
  const std::vector<uint8_t> file = ItBuilder()
                                        .Speed(2)
                                        .Sample(1, kLooped)
                                        .Note(0, 0, 0, ItCell{kItC5, 1, -1, 'W', 0x04})
                                        .Note(0, 0, 1, ItCell{-1, 0, -1, 'V', 0x40})
                                        .Note(0, 0, 2, ItCell{-1, 0, -1, 'S', 0xE1})
                                        .Build();
  Player player;
  ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  std::vector<int> volumes;
  for (int tick = 0; tick < 4; ++tick) volumes.push_back(AfterTicks(player, 1).volume);
  EXPECT_EQ(volumes, (std::vector<int>{20, 18, 20, 18}));
}

// Pitch moves the frequency: by 768ths of an octave on linear slides, by the tracker's quarter
// periods without; slides act on the ticks after the first, their fine forms once on it.
TEST_P(Pitches, MoveTheFrequencyAsTheTrackerDid) {
  const PitchCase& test = GetParam();
  ItBuilder builder;
  builder.Flags(kItStereo | test.flags).Speed(4).Sample(1, kLooped);
  for (size_t row = 0; row < test.rows.size(); ++row) {
    builder.Note(0, static_cast<int>(row), 0, test.rows[row]);
  }
  const std::vector<uint8_t> file = builder.Build();
  Player player;
  ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  const double expected =
      test.periods != 0 ? 8363.0 * 1712 / (1712 + test.periods) : 8363.0 * std::exp2(test.octaves);
  // The tracker keeps whole frames a second and rounds each step down.
  EXPECT_NEAR(AfterTicks(player, test.ticks).frequency / 256.0, expected, 3.0);
}

const PitchCase kPitchCases[] = {
    {"Note", kItLinearSlides, {{kItC5 + 7, 1}}, 1, 7 / 12.0, 0},
    {"LinearSlideDown", kItLinearSlides, {{kItC5, 1, -1, 'E', 0x02}}, 4, -3 * 8 / 768.0, 0},
    {"LinearSlideUp", kItLinearSlides, {{kItC5, 1, -1, 'F', 0x10}}, 4, 3 * 64 / 768.0, 0},
    {"LinearFineSlideOnce", kItLinearSlides, {{kItC5, 1, -1, 'E', 0xF3}}, 4, -12 / 768.0, 0},
    {"LinearExtraFineSlideOnce", kItLinearSlides, {{kItC5, 1, -1, 'F', 0xE3}}, 4, 3 / 768.0, 0},
    {"AmigaSlideDown", 0, {{kItC5, 1, -1, 'E', 0x02}}, 4, 0, 3 * 8},
    {"AmigaSlideUp", 0, {{kItC5, 1, -1, 'F', 0x10}}, 4, 0, -3 * 64},
    {"AmigaFineSlideOnce", 0, {{kItC5, 1, -1, 'E', 0xF3}}, 4, 0, 12},
    // The volume column's slides go four times as far as their value says, like Exx.
    {"VolumeColumnSlide", kItLinearSlides, {{kItC5, 1, 105 + 2, 0, 0}}, 4, -3 * 32 / 768.0, 0},
    // Tone portamento stops at its note: a whole tone by 64 a tick.
    {"PortamentoReachesItsNote",
     kItLinearSlides,
     {{kItC5, 1}, {kItC5 + 2, 0, -1, 'G', 0x10}},
     8,
     2 / 12.0,
     0},
    {"PortamentoOnItsWay",
     kItLinearSlides,
     {{kItC5, 1}, {kItC5 + 12, 0, -1, 'G', 0x10}},
     6,
     64 / 768.0,
     0},
    // Arpeggio: the note, then x and y semitones up, from the row's first tick.
    {"ArpeggioSecondTick", kItLinearSlides, {{kItC5, 1, -1, 'J', 0x37}}, 2, 3 / 12.0, 0},
    {"ArpeggioThirdTick", kItLinearSlides, {{kItC5, 1, -1, 'J', 0x37}}, 3, 7 / 12.0, 0},
    // Vibrato moves on by four times its speed on every tick, the row's first too, and bends
    // by the sine (64 * sin) times four times its depth, over 64: H4F after two ticks is at
    // 32/256 of a turn (45), 45 * 60 / 64 = 42 steps up.
    {"Vibrato", kItLinearSlides, {{kItC5, 1, -1, 'H', 0x4F}}, 2, 42 / 768.0, 0},
    {"FineVibrato", kItLinearSlides, {{kItC5, 1, -1, 'U', 0x4F}}, 2, 10 / 768.0, 0},
    {"VibratoOldEffects",
     kItLinearSlides | kOldEffects,
     {{kItC5, 1, -1, 'H', 0x4F}},
     2,
     84 / 768.0,
     0},
    // The volume column's vibrato (h3) vibrates beside H4F, both at the depth the column leaves
    // in their one memory, each moving the wave on: 24 * 12 / 64 = 4, then 45 * 12 / 64 = 8.
    {"VolumeColumnVibratoBesideH",
     kItLinearSlides,
     {{kItC5, 1, 203 + 3, 'H', 0x4F}},
     1,
     12 / 768.0,
     0},
};

INSTANTIATE_TEST_SUITE_P(ImpulseEffects, Pitches, ::testing::ValuesIn(kPitchCases),
                         [](const ::testing::TestParamInfo<PitchCase>& info) {
                           return std::string(info.param.name);
                         });

struct WaveCase {
  const char* name;
  int flags;
  ItCell cell;               // on the first row, at speed 8
  std::vector<int> volumes;  // the first channel's after each tick
};

void PrintTo(const WaveCase& wave, std::ostream* out) {
  *out << wave.name;
}

class Waves : public ::testing::TestWithParam<WaveCase> {};

// Tremolo, tremor and retrigger act on every tick, the row's first too (sample volume 40).
TEST_P(Waves, ShapeTheVolumeTickByTick) {
  const WaveCase& test = GetParam();
  const std::vector<uint8_t> file = ItBuilder()
                                        .Flags(kItStereo | kItLinearSlides | test.flags)
                                        .Speed(8)
                                        .Sample(1, kLooped)
                                        .Note(0, 0, 0, test.cell)
                                        .Build();
  Player player;
  ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  std::vector<int> volumes;
  for (size_t tick = 0; tick < test.volumes.size(); ++tick) {
    volumes.push_back(AfterTicks(player, 1).volume);
  }
  EXPECT_EQ(volumes, test.volumes);
}

const WaveCase kWaveCases[] = {
    // Four times the depth, over 64, of the sine at 16, 32 and 48 of 256 (24, 45, 59).
    {"Tremolo", 0, {kItC5, 1, -1, 'R', 0x44}, {46, 51, 54}},
    {"TremorSoundsXTicksAndIsSilentForY", 0, {kItC5, 1, -1, 'I', 0x21}, {40, 40, 0, 40, 40, 0}},
    {"TremorWithOldEffectsOneLonger",
     kOldEffects,
     {kItC5, 1, -1, 'I', 0x21},
     {40, 40, 40, 0, 0, 40}},
    // The count runs down from y, and its first tick finds it run out: each retrigger adds one.
    {"RetriggerEveryYTicks", 0, {kItC5, 1, -1, 'Q', 0x92}, {41, 41, 42, 42, 43}},
    // A note cut of 0 ticks cuts on the tick after the first, as one of 1.
    {"NoteCutOfNoTicksIsOfOne", 0, {kItC5, 1, -1, 'S', 0xC0}, {40, 0, 0}},
};

INSTANTIATE_TEST_SUITE_P(ImpulseEffects, Waves, ::testing::ValuesIn(kWaveCases),
                         [](const ::testing::TestParamInfo<WaveCase>& info) {
                           return std::string(info.param.name);
                         });

// The volume column's volume slides share one memory, apart from Dxy's, taken when their row is
// read even where no tick follows to slide on; the fine ones act on the tick the row's note
// plays, a note delay's (sample volume 40, speed 3).
TEST(ImpulseEffects, VolumeColumnSlidesKeepAMemoryOfTheirOwn) {
  const ItCell kRows[] = {
      {kItC5, 1, 95 + 9},          // d9: down 9 on each tick after the first
      {-1, 0, 85},                 // c0: up by the memory
      {-1, 0, 75, 'D', 0x01},      // b0: finely down by the memory, not by D's 1
      {-1, 0, 65 + 2, 'S', 0xD2},  // a2: finely up, on the delay's tick
      {-1, 0, 95 + 5, 'A', 0x01},  // d5, on a row of one tick: nothing slides, 5 is kept
      {-1, 0, 95, 'A', 0x03},      // d0: down by 5
  };
  ItBuilder builder;
  builder.Speed(3).Sample(1, kLooped);
  for (int row = 0; row < 6; ++row) builder.Note(0, row, 0, kRows[row]);
  const std::vector<uint8_t> file = builder.Build();
  Player player;
  ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  std::vector<int> volumes;
  for (int tick = 0; tick < 16; ++tick) volumes.push_back(AfterTicks(player, 1).volume);
  EXPECT_EQ(volumes,
            (std::vector<int>{40, 31, 22, 22, 31, 40, 31, 30, 29, 29, 29, 31, 31, 31, 26, 21}));
}

// Surround, from the channel's place of 100 or from S91, plays in the middle with the right side
// inverted; a place given on the channel (the volume column's, X, S8x or S90) ends it.
TEST(ImpulseEffects, SurroundInvertsTheRightSide) {
  struct SurroundCase {
    const char* name;
    int pan;  // the channel's, as stored
    ItCell cell;
    bool inverted;
  };
  const SurroundCase kCases[] = {
      {"ChannelInSurround", 100, {kItC5, 1}, true},
      {"S91", 32, {kItC5, 1, -1, 'S', 0x91}, true},
      {"VolumeColumnPlace", 100, {kItC5, 1, 128 + 32}, false},
      {"S90", 100, {kItC5, 1, -1, 'S', 0x90}, false},
  };
  for (const SurroundCase& test : kCases) {
    SCOPED_TRACE(test.name);
    const std::vector<uint8_t> file =
        ItBuilder().Channel(0, test.pan, 64).Sample(1, kLooped).Note(0, 0, 0, test.cell).Build();
    Player player;
    ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
    std::vector<int16_t> out(2 * 2000);
    player.Render(out.data(), 2000);
    int inverted = 0, alike = 0;
    for (size_t i = 2000; i < out.size(); i += 2) {
      if (out[i] == 0) continue;
      inverted += std::abs(out[i] + out[i + 1]) <= 1;
      alike += std::abs(out[i] - out[i + 1]) <= 1;
    }
    EXPECT_GT(test.inverted ? inverted : alike, 900);
  }
}

// The panbrello swings the channel's place about where it stands, and leaves it there after.
TEST(ImpulseEffects, PanbrelloSwingsThePlace) {
  const std::vector<uint8_t> file = ItBuilder()
                                        .Speed(8)
                                        .Channel(0, 32, 64)
                                        .Sample(1, kLooped)
                                        .Note(0, 0, 0, ItCell{kItC5, 1, -1, 'S', 0x51})
                                        .Note(0, 1, 0, ItCell{-1, 0, -1, 'Y', 0x0F})
                                        .Build();
  Player player;
  ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  // Ramp down from the wave's top: 64 * 15 / 16 = 60 of 64 places to the right.
  const auto sides = [&player](int ticks) {
    std::vector<int16_t> out(2 * 882 * ticks);
    player.Render(out.data(), 882 * ticks);
    double left = 0, right = 0;
    for (size_t i = out.size() / 2; i < out.size(); i += 2) {
      left += std::abs(out[i]);
      right += std::abs(out[i + 1]);
    }
    return std::pair{left, right};
  };
  const auto [middle_left, middle_right] = sides(8);
  EXPECT_NEAR(middle_left / middle_right, 1.0, 0.05);
  const auto [swung_left, swung_right] = sides(1);
  EXPECT_LT(swung_left * 4, swung_right);
}

// The sample's own vibrato: its depth grows by the rate, in 256ths a tick, to the sample's depth,
// and bends the pitch by the wave times that depth, over 64, in 768ths of an octave.
TEST(ImpulseEffects, SamplesVibrateOfTheirOwn) {
  ItSample sample = kLooped;
  sample.vibrato_speed = 64;  // a quarter of the wave a tick: its top on the first
  sample.vibrato_depth = 32;
  sample.vibrato_rate = 128;
  const std::vector<uint8_t> file = ItBuilder()
                                        .Speed(8)
                                        .Sample(1, sample)
                                        .Note(0, 0, 0, ItCell{kItC5, 1})
                                        .Note(0, 1, 0, ItCell{kItC5, 0, -1, 'G', 0x01})
                                        .Build();
  Player player;
  ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  std::vector<double> steps;
  for (int tick = 0; tick < 12; ++tick) {
    const double frequency = AfterTicks(player, 1).frequency / 256.0;
    steps.push_back(std::round(std::log2(frequency / 8363) * 768));
  }
  // Tick by tick the wave stands at its top, middle, bottom and middle in turn, and the depth
  // (128 a tick, in 256ths) is 0, 1, 1, 2, 2, ...; the second row's note, under a portamento,
  // goes on with the vibrato where it stood.
  EXPECT_EQ(steps, (std::vector<double>{0, 0, -1, 0, 2, 0, -3, 0, 4, 0, -5, 0}));
}

// SAx gives Oxx a high byte, for samples longer than 65536 frames: it stays for later offsets.
TEST(ImpulseEffects, HighOffsetsReachFarIntoLongSamples) {
  const std::vector<uint8_t> file =
      ItBuilder()
          .Speed(2)
          .Sample(1, {.length = 140000, .loop_start = 0, .loop_end = 140000})
          .Note(0, 0, 0, ItCell{-1, 0, -1, 'S', 0xA2})
          .Note(0, 1, 0, ItCell{kItC5, 1, -1, 'O', 0x01})
          .Note(0, 2, 0, ItCell{kItC5, 0, -1, 'O', 0x02})
          .Build();
  Player player;
  ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  // After the first tick of the second and third rows: a tick at C-5 moves 8363 / 44100 * 882 =
  // 167 frames on.
  for (const auto [ticks, offset] : {std::pair{3, 2u * 65536 + 256}, {2, 2u * 65536 + 512}}) {
    const uint32_t position = AfterTicks(player, ticks).position;
    EXPECT_GE(position, offset);
    EXPECT_LE(position, offset + 170);
  }
}

// The S-commands that change a row's length or the song's course, against libopenmpt's course
// through built songs.
TEST(ImpulseEffects, RowLengthsAndLoopsMatchTheReference) {
  struct CourseCase {
    const char* name;
    int tempo;
    std::vector<std::tuple<int, int, ItCell>> cells;  // row, channel, cell
    std::vector<int> orders = {0, 255};               // pattern 1 is 16 empty rows
  };
  const CourseCase kCourses[] = {
      // Every tick delay on a row adds up, and counts again on each repeat of a delayed row.
      {"TickDelaysAddUp",
       125,
       {{2, 0, {-1, 0, -1, 'S', 0x64}},
        {2, 1, {-1, 0, -1, 'S', 0x65}},
        {5, 1, {-1, 0, -1, 'S', 0x66}},
        {5, 2, {-1, 0, -1, 'S', 0x63}},
        {5, 3, {-1, 0, -1, 'S', 0xE2}}}},
      // The first row delay on a row counts, even SE0.
      {"FirstRowDelayCounts",
       125,
       {{3, 0, {-1, 0, -1, 'S', 0xE0}},
        {3, 1, {-1, 0, -1, 'S', 0xE5}},
        {6, 1, {-1, 0, -1, 'S', 0xE2}},
        {6, 2, {-1, 0, -1, 'S', 0xE7}}}},
      // A loop played out starts the next one on the row after its end.
      {"LoopStartsAfterItsEnd",
       125,
       {{4, 0, {-1, 0, -1, 'S', 0xB0}},
        {6, 0, {-1, 0, -1, 'S', 0xB1}},
        {9, 0, {-1, 0, -1, 'S', 0xB2}}}},
      {"SlowestTempo", 31, {}},
      // A loop going back overrules a break on its row, left or right of it, until its last
      // time round, when the break is taken.
      {"LoopGoesBeforeABreakLeftOfIt",
       125,
       {{1, 0, {-1, 0, -1, 'C', 0x04}}, {1, 1, {-1, 0, -1, 'S', 0xB2}}},
       {0, 1, 255}},
      {"LoopGoesBeforeABreakRightOfIt",
       125,
       {{1, 0, {-1, 0, -1, 'S', 0xB2}}, {1, 1, {-1, 0, -1, 'C', 0x04}}},
       {0, 1, 255}},
      // A jump right of a loop's end cuts the loop short; left of it, the loop goes first.
      {"JumpRightOfALoopCutsItShort",
       125,
       {{2, 0, {-1, 0, -1, 'S', 0xB0}},
        {3, 0, {-1, 0, -1, 'S', 0xB3}},
        {3, 1, {-1, 0, -1, 'B', 0x01}}},
       {0, 1, 255}},
      {"LoopRightOfAJumpGoesFirst",
       125,
       {{2, 0, {-1, 0, -1, 'S', 0xB0}},
        {3, 0, {-1, 0, -1, 'B', 0x01}},
        {3, 1, {-1, 0, -1, 'S', 0xB3}}},
       {0, 1, 255}},
      // Two channels' loops that keep each other going round for ever: the song ends once the
      // loops' counts come back to where they were on a row played before.
      {"LoopsThatNeverEnd",
       125,
       {{1, 0, {-1, 0, -1, 'S', 0xB1}},
        {1, 1, {-1, 0, -1, 'S', 0xB1}},
        {2, 0, {-1, 0, -1, 'S', 0xB1}},
        {2, 2, {-1, 0, -1, 'S', 0xB1}},
        {3, 0, {-1, 0, -1, 'C', 0x00}}}},
      // A break past the last order plays on from the first at the row it names, not yet played.
      {"BreakPastTheEndPlaysOn",
       125,
       {{0, 1, {-1, 0, -1, 'C', 0x03}},
        {1, 1, {-1, 0, -1, 'S', 0xB1}},
        {3, 1, {-1, 0, -1, 'C', 0x01}}}},
  };
  for (const CourseCase& course : kCourses) {
    SCOPED_TRACE(course.name);
    ItBuilder builder;
    builder.Speed(3).Tempo(course.tempo).Sample(1, kLooped).Note(0, 0, 0, ItCell{kItC5, 1});
    builder.Orders(course.orders).Rows(1, 16);
    for (const auto& [row, channel, cell] : course.cells) builder.Note(0, row, channel, cell);
    ExpectTimingMatchesReference(builder.Build(), 600, true);
  }
}

}  // namespace
}  // namespace velquor::music::testing
