// Impulse Tracker's instruments as their notes play, on modules built in code: the volume curve
// in and out of its sustain loop, a curve carried on from the note before, the fade after a
// released or fading key, the instrument's own volume and place, the panning and pitch curves,
// the pitch's pull on the place and the random variation, tick by tick; and what a new note does to
// the one before (new-note actions, duplicate checks, S7x).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "it_builder.h"
#include "play_ticks.h"
#include "player.h"

namespace velquor::music::testing {
namespace {

// A sample at full volume, looped, tuned to 8363 Hz at C-5.
constexpr ItSample kFull{.length = 2000, .volume = 64, .loop_start = 0, .loop_end = 2000};

// Plays one instrument's notes (cells in rows of `speed` ticks, on the first channel) and returns
// the channel's volume after each of `ticks` ticks.
std::vector<int> TickVolumes(const ItInstrument& instrument, int speed,
                             const std::vector<std::pair<int, ItCell>>& rows, int ticks) {
  ItBuilder builder;
  builder.Speed(speed).Sample(1, kFull).Instrument(1, instrument);
  for (const auto& [row, cell] : rows) builder.Note(0, row, 0, cell);
  const std::vector<uint8_t> file = builder.Build();
  Player player;
  EXPECT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  std::vector<int> volumes;
  for (int tick = 0; tick < ticks; ++tick) volumes.push_back(AfterTicks(player, 1).volume);
  return volumes;
}

// The curve goes round its sustain loop (points 1 to 2, both played) while the key is down, on to
// its end once it is released, and holds there.
TEST(ImpulseInstruments, TheVolumeCurveLeavesItsSustainLoopWhenTheKeyIsReleased) {
  ItInstrument instrument;
  instrument.volume = {
      .points = {{0, 0}, {2, 32}, {4, 64}, {6, 32}}, .sustain_start = 1, .sustain_end = 2};
  EXPECT_EQ(TickVolumes(instrument, 3, {{0, {kItC5, 1}}, {3, {kItNoteOff}}}, 15),
            (std::vector<int>{0, 16, 32, 48, 64, 32, 48, 64, 32, 48, 64, 48, 32, 32, 32}));
}

// The curves see a release a tick late: one on the tick the sustain loop goes round lets it go
// round once more.
TEST(ImpulseInstruments, AReleaseAsTheSustainLoopEndsTakesTheLoopOnceMore) {
  ItInstrument instrument;
  instrument.volume = {
      .points = {{0, 0}, {2, 32}, {4, 64}, {6, 32}}, .sustain_start = 1, .sustain_end = 2};
  EXPECT_EQ(TickVolumes(instrument, 4, {{0, {kItC5, 1}}, {2, {kItNoteOff}}}, 13),
            (std::vector<int>{0, 16, 32, 48, 64, 32, 48, 64, 32, 48, 64, 48, 32}));
}

// A plain loop plays its end point too before going round; the key does not matter to it.
TEST(ImpulseInstruments, TheVolumeCurveLoopsThroughItsEnd) {
  ItInstrument instrument;
  instrument.volume = {.points = {{0, 64}, {2, 0}}, .loop_start = 0, .loop_end = 1};
  EXPECT_EQ(TickVolumes(instrument, 3, {{0, {kItC5, 1}}}, 7),
            (std::vector<int>{64, 32, 0, 64, 32, 0, 64}));
}

// With carry on, the next note of the same instrument picks the curve up where the last left it.
TEST(ImpulseInstruments, CarryPicksTheCurveUpWhereTheLastNoteLeftIt) {
  for (const bool carry : {false, true}) {
    SCOPED_TRACE(carry);
    ItInstrument instrument;
    instrument.volume = {.points = {{0, 64}, {10, 0}}, .carry = carry};
    const std::vector<int> volumes =
        TickVolumes(instrument, 3, {{0, {kItC5, 1}}, {1, {kItC5, 1}}}, 4);
    EXPECT_EQ(volumes[3], carry ? 45 : 64);
  }
}

// After a released key without a volume curve, or a fading one, the note fades by the instrument's
// fadeout (of 1024) each tick, from the tick it is told, and stops once silent; a released key
// with a volume curve that neither loops nor has ended does not fade.
TEST(ImpulseInstruments, ReleasedAndFadingNotesFadeOut) {
  struct FadeCase {
    const char* name;
    ItEnvelope volume;
    int release;  // the note that follows on the next row
    std::vector<int> volumes;
  };
  const ItEnvelope kHeld{.points = {{0, 64}, {1, 64}}, .sustain_start = 0, .sustain_end = 0};
  const ItEnvelope kLong{.points = {{0, 64}, {100, 64}}};
  const FadeCase kCases[] = {
      {"OffWithoutCurve", {}, kItNoteOff, {64, 64, 48, 32, 16, 0}},
      {"FadeInSustain", kHeld, 200, {64, 64, 48, 32, 16, 0}},
      {"OffWithCurve", kLong, kItNoteOff, {64, 64, 64, 64, 64, 64}},
  };
  for (const FadeCase& test : kCases) {
    SCOPED_TRACE(test.name);
    ItInstrument instrument;
    instrument.fadeout = 256;
    instrument.volume = test.volume;
    EXPECT_EQ(TickVolumes(instrument, 2, {{0, {kItC5, 1}}, {1, {test.release}}}, 6), test.volumes);
  }
}

TEST(ImpulseInstruments, AFadedNoteStops) {
  const std::vector<uint8_t> file = ItBuilder()
                                        .Speed(1)
                                        .Sample(1, kFull)
                                        .Instrument(1, {.fadeout = 512})
                                        .Note(0, 0, 0, {kItC5, 1})
                                        .Note(0, 1, 0, {kItNoteOff})
                                        .Build();
  Player player;
  ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  EXPECT_EQ(AfterTicks(player, 2).sample, 1);
  EXPECT_EQ(AfterTicks(player, 1).sample, 0);
}

// The instrument's own volume weighs the note's, out of 128.
TEST(ImpulseInstruments, TheInstrumentsVolumeWeighsTheNotes) {
  EXPECT_EQ(TickVolumes({.global_volume = 64}, 1, {{0, {kItC5, 1}}}, 1), std::vector<int>{32});
}

// Where a note sounds: the instrument's place, the sample's over it, the pitch's pull from the
// instrument's centre, and the panning curve, as far as the nearer side allows.
TEST(ImpulseInstruments, PlacesFollowTheInstrument) {
  struct PlaceCase {
    const char* name;
    ItInstrument instrument;
    int sample_pan;  // -1: the sample sets none
    int key;
    bool left, right;  // which sides sound
  };
  const PlaceCase kCases[] = {
      {"Instrument", {.pan = 0}, -1, kItC5, true, false},
      {"SampleOverInstrument", {.pan = 0}, 64, kItC5, false, true},
      {"PitchPulls", {.pan = 32, .pitch_pan_separation = 32}, -1, kItC5 + 8, false, true},
      {"PitchPullsBelow", {.pan = 32, .pitch_pan_separation = 32}, -1, kItC5 - 8, true, false},
      {"Curve", {.panning = {.points = {{0, 32}}}}, -1, kItC5, false, true},
      {"CurveFromNearTheLeft",
       {.pan = 16, .panning = {.points = {{0, 32}}}},
       -1,
       kItC5,
       true,
       true},
      {"CurveAtTheLeft", {.pan = 0, .panning = {.points = {{0, 32}}}}, -1, kItC5, true, false},
  };
  for (const PlaceCase& test : kCases) {
    SCOPED_TRACE(test.name);
    ItSample sample = kFull;
    sample.panning = test.sample_pan;
    const std::vector<uint8_t> file = ItBuilder()
                                          .Sample(1, sample)
                                          .Instrument(1, test.instrument)
                                          .Note(0, 0, 0, {test.key, 1})
                                          .Build();
    EXPECT_EQ(SoundingSides(file), std::make_pair(test.left, test.right));
  }
}

// The pitch curve bends the note by half a semitone a point: 24 points up is an octave up.
TEST(ImpulseInstruments, ThePitchCurveBendsTheNote) {
  struct BendCase {
    int value;
    int frequency;  // of C-5, the sample's own 8363 unbent
  };
  for (const BendCase test : {BendCase{0, 8363}, BendCase{24, 16726}, BendCase{-24, 4181}}) {
    SCOPED_TRACE(test.value);
    const std::vector<uint8_t> file = ItBuilder()
                                          .Sample(1, kFull)
                                          .Instrument(1, {.pitch = {.points = {{0, test.value}}}})
                                          .Note(0, 0, 0, {kItC5, 1})
                                          .Build();
    Player player;
    ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
    EXPECT_NEAR(AfterTicks(player, 1).frequency / 256.0, test.frequency, 1.0);
  }
}

// Random variation changes the volume from note to note, the same way on every play.
TEST(ImpulseInstruments, RandomVariationIsTheSameOnEveryPlay) {
  const ItInstrument instrument{.random_volume = 50};
  std::vector<std::pair<int, ItCell>> rows;
  for (int row = 0; row < 8; ++row) rows.push_back({row, {kItC5, 1}});
  const std::vector<int> volumes = TickVolumes(instrument, 1, rows, 8);
  EXPECT_EQ(TickVolumes(instrument, 1, rows, 8), volumes);
  EXPECT_NE(std::count(volumes.begin(), volumes.end(), volumes[0]), 8);
  for (int volume : volumes) {
    EXPECT_GE(volume, 32);
    EXPECT_LE(volume, 64);
  }
}

// S77 pauses the volume curve where it stands, S78 goes on from there.
TEST(ImpulseInstruments, S77PausesTheVolumeCurve) {
  ItInstrument instrument;
  instrument.volume = {.points = {{0, 64}, {4, 0}}};
  EXPECT_EQ(
      TickVolumes(instrument, 2,
                  {{0, {kItC5, 1}}, {1, {-1, 0, -1, 'S', 0x77}}, {2, {-1, 0, -1, 'S', 0x78}}}, 6),
      (std::vector<int>{64, 48, 48, 48, 32, 16}));
}

// A note eight keys below the instrument's centre sounds on the left, eight above on the right (the
// pitch pulls the place): which sides sound once the second note has started shows whether the
// first was cut, carried on, released or faded, by its new-note action, a duplicate check or S7x.
TEST(ImpulseInstruments, NewNotesCutOrCarryOnTheNoteBefore) {
  struct ActionCase {
    const char* name;
    ItInstrument instrument;
    ItCell first, second;  // on rows 0 and 1
    bool first_sounds;
  };
  const ItCell kLow{kItC5 - 8, 1};
  const ItCell kHigh{kItC5 + 8, 1};
  const ItInstrument kContinue{.pan = 32, .pitch_pan_separation = 32, .new_note_action = 1};
  ItInstrument duplicate_instrument = kContinue;
  duplicate_instrument.duplicate_check = 3;
  ItInstrument duplicate_key = kContinue;
  duplicate_key.duplicate_check = 1;
  const ActionCase kCases[] = {
      {"Cut", {.pan = 32, .pitch_pan_separation = 32}, kLow, kHigh, false},
      {"Continue", kContinue, kLow, kHigh, true},
      {"ReleaseWithoutCurveFades",
       {.fadeout = 1024, .pan = 32, .pitch_pan_separation = 32, .new_note_action = 2},
       kLow,
       kHigh,
       false},
      {"Fade",
       {.fadeout = 1024, .pan = 32, .pitch_pan_separation = 32, .new_note_action = 3},
       kLow,
       kHigh,
       false},
      {"FadeWithoutFadeout",
       {.pan = 32, .pitch_pan_separation = 32, .new_note_action = 3},
       kLow,
       kHigh,
       true},
      {"S73Cuts", kContinue, {kItC5 - 8, 1, -1, 'S', 0x73}, kHigh, false},
      {"S74Continues",
       {.pan = 32, .pitch_pan_separation = 32},
       {kItC5 - 8, 1, -1, 'S', 0x74},
       kHigh,
       true},
      {"S70CutsPastNotes", kContinue, kLow, {kItC5 + 8, 1, -1, 'S', 0x70}, false},
      {"DuplicateInstrument", duplicate_instrument, kLow, kHigh, false},
      {"OtherKeyIsNoDuplicate", duplicate_key, kLow, kHigh, true},
  };
  for (const ActionCase& test : kCases) {
    SCOPED_TRACE(test.name);
    const std::vector<uint8_t> file = ItBuilder()
                                          .Speed(1)
                                          .Sample(1, kFull)
                                          .Instrument(1, test.instrument)
                                          .Note(0, 0, 0, test.first)
                                          .Note(0, 1, 0, test.second)
                                          .Build();
    EXPECT_EQ(SoundingSides(file), std::make_pair(test.first_sounds, true));
  }
}

// A note carried on in the background plays out its own sample and stops (here a tick and a half
// after it started): it does not go on into the sample the new note on its channel started.
TEST(ImpulseInstruments, ABackgroundNoteEndsWithItsOwnSample) {
  const std::vector<uint8_t> file =
      ItBuilder()
          .Speed(1)
          .Sample(1, kFull)
          .Sample(2, {.length = 150})
          .Instrument(1, {.sample = 2, .pan = 32, .pitch_pan_separation = 32, .new_note_action = 1})
          .Instrument(2, {.pan = 32, .pitch_pan_separation = 32})
          .Note(0, 0, 0, {kItC5 - 8, 1})
          .Note(0, 1, 0, {kItC5 + 8, 2})
          .Build();
  Player player;
  ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  std::vector<int16_t> out(2 * 4000);
  player.Render(out.data(), 4000);
  int loudest_left = 0;
  for (size_t i = 2 * 2000; i < out.size(); i += 2)
    loudest_left = std::max(loudest_left, std::abs(out[i]));
  EXPECT_EQ(loudest_left, 0);
}

// A note carried on into the background stops with the rest at a position jump when the player
// is asked to stop notes there: the song's own jump (Bxx) and a seek alike. Without the flag it
// sounds on (on the left, where the pitch pulls the low note).
TEST(ImpulseInstruments, AStoppingJumpSilencesBackgroundNotes) {
  const std::vector<uint8_t> file =
      ItBuilder()
          .Speed(1)
          .Orders({0, 1, 1})
          .Sample(1, kFull)
          .Instrument(1, {.pan = 32, .pitch_pan_separation = 32, .new_note_action = 1})
          .Note(0, 0, 0, {kItC5 - 8, 1})
          .Note(0, 1, 0, {kItC5 + 8, 1})
          .Note(0, 2, 1, {-1, 0, -1, 'B', 2})
          .Build();
  for (const bool seek : {false, true}) {
    for (const bool stop : {false, true}) {
      SCOPED_TRACE(std::string(seek ? "seek" : "Bxx") + (stop ? ", stopping" : ""));
      Player player;
      ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
      player.SetFlags(stop ? kFlagStopOnJump : 0);
      const int rows = seek ? 2 : 5;
      std::vector<int16_t> out(2 * 2000);
      player.Render(nullptr, rows * 882);
      if (seek) ASSERT_TRUE(player.SetPosition(Position{2, 0}));
      player.Render(nullptr, 1000);
      player.Render(out.data(), 2000);
      bool left = false;
      for (size_t i = 0; i < out.size(); i += 2) left |= out[i] != 0;
      EXPECT_EQ(left, !stop);
    }
  }
}

}  // namespace
}  // namespace velquor::music::testing
