// Impulse Tracker's note, instrument and sample changes, on modules built in code: which sample a
// row with a note, a sample or instrument number, or both, plays, with and without tone
// portamento, and what it keeps of the note before.
#include <gtest/gtest.h>

#include <vector>

#include "it_builder.h"
#include "play_ticks.h"
#include "player.h"

namespace velquor::music::testing {
namespace {

// Samples at full volume, looped, tuned to 8363 Hz at C-5.
constexpr ItSample kFull{.length = 2000, .volume = 64, .loop_start = 0, .loop_end = 2000};
constexpr uint32_t kC5 = 8363 << 8;
constexpr uint32_t kG5 = 12530 << 8;

// Loads `file` and plays on from its start: the first channel's state after each count of ticks.
std::vector<ChannelState> StatesAfter(const std::vector<uint8_t>& file,
                                      const std::vector<int>& ticks) {
  Player player;
  EXPECT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  std::vector<ChannelState> states;
  for (int count : ticks) states.push_back(AfterTicks(player, count));
  return states;
}

// A slow tone portamento from C-5 of sample 1 to G-5 beside sample number 2: without compatible
// Gxx the second sample plays on at once, as the same note, sliding; with it the first plays on.
TEST(ImpulseNotes, APortamentoToAnotherSampleSwapsItUnlessGxxIsCompatible) {
  struct SwapCase {
    const char* name;
    int flags;
    int sample;  // playing two ticks into the slide
  };
  const SwapCase kCases[] = {
      {"SampleMode", kItStereo | kItLinearSlides, 2},
      {"CompatibleGxx", kItStereo | kItLinearSlides | kItCompatibleGxx, 1},
  };
  for (const SwapCase& test : kCases) {
    SCOPED_TRACE(test.name);
    const std::vector<uint8_t> file = ItBuilder()
                                          .Flags(test.flags)
                                          .Speed(4)
                                          .Sample(1, kFull)
                                          .Sample(2, kFull)
                                          .Note(0, 0, 0, {kItC5, 1})
                                          .Note(0, 1, 0, {kItC5 + 7, 2, -1, 'G', 1})
                                          .Build();
    const ChannelState sliding = StatesAfter(file, {4 + 2})[0];
    EXPECT_EQ(sliding.sample, test.sample);
    EXPECT_GT(sliding.frequency, kC5);
    EXPECT_LT(sliding.frequency, kG5);
  }
}

// A note without portamento leaves tone portamento no target: a later Gxx without a note does not
// slide back to it from where a slide took the pitch.
TEST(ImpulseNotes, ANoteWithoutPortamentoLeavesItNoTarget) {
  const std::vector<uint8_t> file = ItBuilder()
                                        .Speed(4)
                                        .Sample(1, kFull)
                                        .Note(0, 0, 0, {kItC5, 1})
                                        .Note(0, 1, 0, {-1, 0, -1, 'E', 4})
                                        .Note(0, 2, 0, {-1, 0, -1, 'G', 4})
                                        .Build();
  const std::vector<ChannelState> states = StatesAfter(file, {4 + 4, 4});
  EXPECT_LT(states[0].frequency, kC5);
  EXPECT_EQ(states[1].frequency, states[0].frequency);
}

// A lone sample number restarts the last note on a channel that fell silent (here by SC1), not
// one a cut ended, and only resets the volume of one still playing.
TEST(ImpulseNotes, ALoneNumberRestartsANoteThatFellSilent) {
  struct LoneCase {
    const char* name;
    ItCell stop;   // on row 1
    int position;  // frames into the sample a tick after the lone number (167 a tick), 0: silent
  };
  const LoneCase kCases[] = {
      {"CutByEffect", {-1, 0, -1, 'S', 0xC1}, 167},
      {"CutByNote", {kItNoteCut}, 0},
      {"Playing", {-1, 0, 20}, 1505},
  };
  for (const LoneCase& test : kCases) {
    SCOPED_TRACE(test.name);
    const std::vector<uint8_t> file = ItBuilder()
                                          .Speed(4)
                                          .Sample(1, kFull)
                                          .Note(0, 0, 0, {kItC5, 1})
                                          .Note(0, 1, 0, test.stop)
                                          .Note(0, 2, 0, {-1, 1})
                                          .Build();
    const ChannelState after = StatesAfter(file, {4 + 4 + 1})[0];
    EXPECT_NEAR(after.position, test.position, 2);
    EXPECT_EQ(after.volume, 64);
  }
}

// A lone sample number beside a playing note brings that sample's own volume with it.
TEST(ImpulseNotes, ALoneNumberBringsItsSamplesVolume) {
  ItSample quieter = kFull;
  quieter.global_volume = 32;
  const std::vector<uint8_t> file = ItBuilder()
                                        .Speed(4)
                                        .Sample(1, kFull)
                                        .Sample(2, quieter)
                                        .Note(0, 0, 0, {kItC5, 1})
                                        .Note(0, 1, 0, {-1, 2})
                                        .Build();
  const std::vector<ChannelState> states = StatesAfter(file, {4, 1});
  EXPECT_EQ(states[0].volume, 64);
  EXPECT_EQ(states[1].volume, 32);
}

// In sample mode a number naming a sample the song does not hold cuts the note, and a later note
// without a number plays nothing.
TEST(ImpulseNotes, ANumberWithoutASampleCutsTheNote) {
  const std::vector<uint8_t> file = ItBuilder()
                                        .Flags(kItStereo)
                                        .Speed(4)
                                        .Sample(1, kFull)
                                        .Note(0, 0, 0, {kItC5, 1})
                                        .Note(0, 1, 0, {-1, 5})
                                        .Note(0, 2, 0, {kItC5})
                                        .Build();
  const std::vector<ChannelState> states = StatesAfter(file, {4, 4, 4});
  EXPECT_EQ(states[0].sample, 1);
  EXPECT_EQ(states[1].sample, 0);
  EXPECT_EQ(states[2].sample, 0);
}

// A portamento without an instrument number to a key the instrument maps to another sample slides
// the sample playing, tuned by its own speed, to that key.
TEST(ImpulseNotes, APortamentoWithoutANumberSlidesTheSamplePlaying) {
  ItSample higher = kFull;
  higher.speed = 2 * 8363;
  const std::vector<uint8_t> file =
      ItBuilder()
          .Speed(4)
          .Sample(1, kFull)
          .Sample(2, higher)
          .Instrument(1, {.upper_sample = 2, .upper_from = kItC5 + 12})
          .Note(0, 0, 0, {kItC5, 1})
          .Note(0, 1, 0, {kItC5 + 12, 0, -1, 'G', 0xFF})
          .Build();
  const ChannelState slid = StatesAfter(file, {4 + 2})[0];
  EXPECT_EQ(slid.sample, 1);
  EXPECT_NEAR(slid.frequency, 2 * kC5, 256);
}

}  // namespace
}  // namespace velquor::music::testing
