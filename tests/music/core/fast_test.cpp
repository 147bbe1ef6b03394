// FastTracker 2 modules built in code: the loader's refusals, pitch on both tables, and what an
// instrument does to a note's loudness over time (envelope sustain, fadeout after the key is
// released, volume column slides), measured row by row on the rendered sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "fast_pitch.h"
#include "load_module.h"
#include "module.h"
#include "play_ticks.h"
#include "player.h"
#include "row_trace.h"
#include "sequencer.h"
#include "xm_builder.h"

namespace velquor::music::testing {
namespace {

// Speed 6 at tempo 125: six ticks of 882 frames a row.
constexpr size_t kRowFrames = 6 * 882;

// The loudness of each of `rows` rows played from the start.
std::vector<double> RowLoudness(const std::vector<uint8_t>& file, int rows) {
  Player player;
  EXPECT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  std::vector<double> loudness;
  std::vector<int16_t> out(2 * kRowFrames);
  for (int row = 0; row < rows; ++row) {
    std::fill(out.begin(), out.end(), 0);
    player.Render(out.data(), kRowFrames);
    double sum = 0;
    for (int16_t value : out) sum += static_cast<double>(value) * value;
    loudness.push_back(std::sqrt(sum / static_cast<double>(out.size())));
  }
  return loudness;
}

XmInstrument Looping() {
  return XmInstrument{.length = 200, .loop_start = 0, .loop_length = 200};
}

TEST(FastTracker, AHeldNoteStaysAtTheSustainPointUntilTheKeyIsReleased) {
  XmInstrument instrument = Looping();
  instrument.volume_envelope = {{0, 64}, {4, 64}, {8, 0}};
  instrument.sustain = 1;
  const auto loudness = RowLoudness(XmBuilder()
                                        .Instrument(1, instrument)
                                        .Note(0, 0, 0, XmCell{kXmC4, 1})
                                        .Note(0, 4, 0, XmCell{kXmKeyOff})
                                        .Build(),
                                    7);
  for (int row = 1; row < 4; ++row) EXPECT_GT(loudness[row], loudness[0] * 0.9) << row;
  EXPECT_EQ(loudness[6], 0);
}

TEST(FastTracker, AReleasedNoteFadesOutAtTheInstrumentsRate) {
  XmInstrument instrument = Looping();
  instrument.volume_envelope = {{0, 64}, {1, 64}};
  instrument.sustain = 0;
  instrument.fadeout = 4096;  // eight ticks from full to silence
  const auto loudness = RowLoudness(XmBuilder()
                                        .Instrument(1, instrument)
                                        .Note(0, 0, 0, XmCell{kXmC4, 1})
                                        .Note(0, 2, 0, XmCell{kXmKeyOff})
                                        .Build(),
                                    5);
  EXPECT_GT(loudness[1], 0);
  EXPECT_LT(loudness[2], loudness[1] * 0.8);
  EXPECT_EQ(loudness[4], 0);
}

TEST(FastTracker, VolumeColumnSlidesGoTheirOwnWay) {
  const struct {
    int command;
    bool louder;
  } kCases[] = {{0x65, false}, {0x75, true}, {0x84, false}, {0x94, true}};
  for (const auto& slide : kCases) {
    const auto loudness = RowLoudness(XmBuilder()
                                          .Instrument(1, Looping())
                                          .Note(0, 0, 0, XmCell{kXmC4, 1, 0x30})
                                          .Note(0, 1, 0, XmCell{0, 0, slide.command})
                                          .Build(),
                                      3);
    EXPECT_EQ(loudness[2] > loudness[0], slide.louder) << std::hex << slide.command;
    EXPECT_NE(loudness[2], loudness[0]) << std::hex << slide.command;
  }
}

// The loudness of one side (0 left, 1 right) over a module's first row.
double SideLoudness(const std::vector<uint8_t>& file, int side) {
  Player player;
  EXPECT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  std::vector<int16_t> out(2 * kRowFrames);
  player.Render(out.data(), kRowFrames);
  double sum = 0;
  for (size_t i = side; i < out.size(); i += 2) sum += static_cast<double>(out[i]) * out[i];
  return std::sqrt(sum / kRowFrames);
}

// FastTracker 2 pans on the square-root law: a channel in the middle sounds on each side at
// sqrt(1/2) of its level hard on one side (the straight law would give 1/2).
TEST(FastTracker, PanningKeepsAChannelsPower) {
  auto played_at = [](int panning) {
    XmInstrument instrument = Looping();
    instrument.panning = panning;
    return XmBuilder().Instrument(1, instrument).Note(0, 0, 0, XmCell{kXmC4, 1}).Build();
  };
  const double hard_left = SideLoudness(played_at(0), 0);
  const std::vector<uint8_t> middle = played_at(128);
  EXPECT_NEAR(SideLoudness(middle, 0) / hard_left, std::sqrt(0.5), 0.01);
  EXPECT_NEAR(SideLoudness(middle, 1) / hard_left, std::sqrt(0.5), 0.01);
}

// The law's exact weights: a side with a share w of 256 weighs floor(sqrt(w * 256)), where the
// separation has first drawn the shares towards 128 each. A constant byte of 100 at full volume
// and amplify 50 comes out as 50 times its side's weight, so every output frame is known exactly.
TEST(FastTracker, SquareRootPanningWeighsEachSideExactly) {
  const struct {
    int panning, separation;
    int left, right;  // every output frame
  } kCases[] = {
      {0, 100, 50 * 256, 0},          {1, 100, 50 * 255, 50 * 16},    {64, 100, 50 * 221, 50 * 128},
      {128, 100, 50 * 181, 50 * 181}, {192, 100, 50 * 128, 50 * 221}, {255, 100, 50 * 16, 50 * 255},
      {0, 50, 50 * 221, 50 * 128},  // shares of 192 and 64
  };
  for (const auto& place : kCases) {
    XmInstrument instrument{.length = 200, .fill = 100, .loop_start = 0, .loop_length = 200};
    instrument.panning = place.panning;
    const std::vector<uint8_t> file =
        XmBuilder().Instrument(1, instrument).Note(0, 0, 0, XmCell{kXmC4, 1}).Build();
    Player player;
    ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
    player.SetPanSeparation(place.separation);
    std::vector<int16_t> out(2 * kRowFrames);
    player.Render(out.data(), kRowFrames);
    for (size_t i = 0; i < kRowFrames; ++i) {
      ASSERT_EQ(out[2 * i], place.left) << "panning " << place.panning << ", frame " << i;
      ASSERT_EQ(out[2 * i + 1], place.right) << "panning " << place.panning << ", frame " << i;
    }
  }
}

TEST(FastTracker, MiddleCPlaysAtItsTuningOnBothTables) {
  for (const bool linear : {true, false}) {
    const int32_t c4 = FastNotePeriod(48, 0, linear);
    EXPECT_NEAR(FastFrequency(c4, linear) / 256.0, 8363, 2) << linear;
    EXPECT_NEAR(FastFrequency(FastNotePeriod(60, 0, linear), linear) / 256.0, 2 * 8363, 4);
    EXPECT_NEAR(FastFrequency(FastShiftPeriod(c4, 12 * 64, linear), linear) / 256.0, 2 * 8363, 4);
    EXPECT_NEAR(FastFrequency(FastNotePeriod(48, 127, linear), linear) / 256.0, 8363 * 1.0587, 20);
  }
}

constexpr const char* kFastTrackerSaved = "FastTracker v2.00   ";

// FastTracker 2 tunes in sixteenths of a semitone: the files it saved keep only the finetune's top
// five bits (rounded down), those of other trackers keep all of them.
TEST(FastTracker, FilesTheTrackerSavedKeepItsFinetunePrecision) {
  const struct {
    const char* tracker;
    int fine_tune;
    int played;
  } kCases[] = {{kFastTrackerSaved, -28, -32},
                {kFastTrackerSaved, 15, 8},
                {kFastTrackerSaved, 16, 16},
                {"OpenMPT 1.22.07.19", -28, -28},
                {"MilkyTracker 1.02.00", 15, 15}};
  for (const auto& tuned : kCases) {
    XmInstrument instrument = Looping();
    instrument.fine_tune = tuned.fine_tune;
    const std::vector<uint8_t> file =
        XmBuilder().Tracker(tuned.tracker).Instrument(1, instrument).Build();
    Module module;
    ASSERT_EQ(ParseModule(file.data(), file.size(), &module), LoadError::kNone);
    EXPECT_EQ(module.instruments[0].samples[0].fine_tune, tuned.played)
        << tuned.tracker << " " << tuned.fine_tune;
  }
}

// A released key silences a note without a volume envelope at once, and starts its fade, which
// a volume set again afterwards plays under; a release the note delay brings does not fade. Songs
// ModPlug Tracker and the OpenMPTs before 1.27 saved were written hearing no such fade.
TEST(FastTracker, AReleasedKeyFadesANoteWithoutAVolumeEnvelope) {
  const struct {
    const char* tracker;
    int release_effect;  // beside the released key
    bool fades;
  } kCases[] = {{kFastTrackerSaved, 0, true},      {"velquor tests", 0, true},
                {kFastTrackerSaved, 0xED3, false}, {"OpenMPT 1.20.00.39", 0, false},
                {"OpenMPT 1.27.00.00", 0, true},   {"ModPlug Tracker 1.16", 0, false}};
  for (const auto& release : kCases) {
    XmInstrument instrument = Looping();
    instrument.fadeout = 2048;  // sixteen ticks from full to silence
    const auto loudness = RowLoudness(XmBuilder()
                                          .Tracker(release.tracker)
                                          .Instrument(1, instrument)
                                          .Note(0, 0, 0, XmCell{kXmC4, 1})
                                          .Note(0, 1, 0,
                                                XmCell{kXmKeyOff, 0, 0, release.release_effect >> 8,
                                                       release.release_effect & 0xFF})
                                          .Note(0, 2, 0, XmCell{0, 0, 0x50})
                                          .Build(),
                                      6);
    EXPECT_GT(loudness[2], 0) << release.tracker << " " << release.release_effect;
    EXPECT_EQ(loudness[5] == 0, release.fades) << release.tracker << " " << release.release_effect;
    if (!release.fades) EXPECT_NEAR(loudness[5], loudness[0], loudness[0] * 0.02);
  }
}

// Rxy counts the row's first tick as one of its y only when the volume column is empty; its
// x = 6 takes eleven sixteenths of the volume, as the tracker's shifts did.
TEST(FastTracker, MultiRetriggerCountsTheFirstTickBesideAnEmptyVolumeColumn) {
  const struct {
    int column;
    int parameter;
    int retriggered_at;  // the first tick with the new volume
    int volume;
  } kCases[] = {{0, 0x13, 2, 63}, {0x90, 0x13, 3, 63}, {0, 0x62, 1, 44}, {0x90, 0x62, 2, 44}};
  for (const auto& retrigger : kCases) {
    const std::vector<uint8_t> file =
        XmBuilder()
            .Instrument(1, Looping())
            .Note(0, 0, 0, XmCell{kXmC4, 1, retrigger.column, 27, retrigger.parameter})
            .Build();
    Player player;
    ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
    std::vector<int16_t> tick(2 * 882);
    for (int at = 0; at <= retrigger.retriggered_at; ++at) {
      player.Render(tick.data(), 882);
      EXPECT_EQ(player.Channel(0).volume, at < retrigger.retriggered_at ? 64 : retrigger.volume)
          << std::hex << retrigger.column << " " << retrigger.parameter << " tick " << at;
    }
  }
}

// How often the left side's wave rises through zero over the `count` ticks after `ticks` ticks.
int RisesInTick(Player& player, int ticks, int count = 1) {
  AfterTicks(player, ticks);
  std::vector<int16_t> tick(2 * 882 * static_cast<size_t>(count));
  player.Render(tick.data(), tick.size() / 2);
  int rises = 0;
  for (size_t i = 2; i < tick.size(); i += 2) rises += tick[i - 2] < 0 && tick[i] >= 0;
  return rises;
}

// A note delay starts its note at its tick as a plain note, even beside a portamento, which
// neither takes the note as its target nor slides on the delay's tick.
TEST(FastTracker, ANoteDelayStartsItsNoteAsAPlainNote) {
  const int c6 = kXmC4 + 24;
  const int c7 = kXmC4 + 36;
  const struct {
    const char* what;
    XmCell before;  // the row before the delay's
    XmCell delayed;
  } kCases[] = {
      {"no slide before", XmCell{}, XmCell{c7, 1, 0xF1, 0xE, 0xD2}},
      {"a fast slide down before", XmCell{kXmC4, 0, 0, 0x3, 0xFF}, XmCell{c7, 1, 0xF0, 0xE, 0xD2}},
  };
  for (const auto& delay : kCases) {
    const std::vector<uint8_t> file = XmBuilder()
                                          .Instrument(1, Looping())
                                          .Note(0, 0, 0, XmCell{c6, 1})
                                          .Note(0, 1, 0, delay.before)
                                          .Note(0, 2, 0, delay.delayed)
                                          .Build();
    Player player;
    ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
    const int lower = RisesInTick(player, 3);
    EXPECT_GE(lower, 6) << delay.what;
    // Rows 0 and 1 have gone by, and two ticks of row 2: the delay's tick sounds an octave up.
    EXPECT_NEAR(RisesInTick(player, 2 * 6 + 2 - 4), 2 * lower, 1) << delay.what;
  }
}

// E5x beside a note tunes it, and a tone portamento after it aims at its notes with that
// finetune, not the sample's.
TEST(FastTracker, ATonePortamentoKeepsTheFinetuneE5xGave) {
  const auto rises = [](int finetune) {
    Player player;
    const std::vector<uint8_t> file = XmBuilder()
                                          .Instrument(1, Looping())
                                          .Note(0, 0, 0, XmCell{kXmC4 + 24, 1, 0, 0xE, finetune})
                                          .Note(0, 2, 0, XmCell{kXmC4 + 36, 0, 0, 0x3, 0xFF})
                                          .Build();
    EXPECT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
    return RisesInTick(player, 3 * 6, 6);
  };
  // E5F is 7/8 of a semitone sharp, E58 in tune.
  EXPECT_NEAR(static_cast<double>(rises(0x5F)) / rises(0x58), std::pow(2, 0.875 / 12), 0.015);
}

// The frequencies the first channel plays over a module's first `ticks` ticks.
std::vector<uint32_t> FrequenciesOverTicks(const std::vector<uint8_t>& file, int ticks) {
  Module module;
  EXPECT_EQ(ParseModule(file.data(), file.size(), &module), LoadError::kNone);
  Sequencer sequencer;
  sequencer.Reset(&module, nullptr, nullptr);
  std::vector<Voice> voices(kMaxChannels);
  std::vector<uint32_t> frequencies;
  for (int tick = 0; tick < ticks; ++tick) {
    sequencer.Tick(voices.data());
    frequencies.push_back(voices[0].frequency);
  }
  return frequencies;
}

// With glissando on (E31) a tone portamento is heard in whole notes, each the nearest to where the
// slide is; without, it glides.
TEST(FastTracker, GlissandoSlidesInWholeNotes) {
  for (const int glissando : {0, 1}) {
    const std::vector<uint8_t> file = XmBuilder()
                                          .Instrument(1, Looping())
                                          .Note(0, 0, 0, XmCell{kXmC4, 1, 0, 0xE, 0x30 | glissando})
                                          .Note(0, 1, 0, XmCell{kXmC4 + 2, 0, 0, 0x3, 0x0A})
                                          .Build();
    const std::vector<uint32_t> heard = FrequenciesOverTicks(file, 12);
    const uint32_t notes[] = {heard[0], FastFrequency(FastNotePeriod(48 + 1, 0, true), true),
                              heard.back()};
    int between = 0;
    for (const uint32_t frequency : heard) {
      between += std::find(std::begin(notes), std::end(notes), frequency) == std::end(notes);
    }
    // Five eighths of a semitone a tick: the glide passes through pitches between the notes.
    EXPECT_EQ(between == 0, glissando == 1) << between;
    EXPECT_EQ(heard.back(), FastFrequency(FastNotePeriod(48 + 2, 0, true), true));
  }
}

// The tick a note delay names starts the instrument's envelope over, with or without an
// instrument number, and without a note it plays the last note again; a note on its own keeps
// the envelope where it is.
TEST(FastTracker, ANoteDelayStartsTheEnvelopeOverEvenWithoutANote) {
  XmInstrument instrument{.length = 200};  // over before the next row
  instrument.volume_envelope = {{0, 64}, {6, 0}};
  const struct {
    XmCell cell;
    int volume;  // on the delay's tick, and sounding there
  } kCases[] = {{XmCell{0, 0, 0, 0xE, 0xD3}, 64},
                {XmCell{kXmC4, 0, 0, 0xE, 0xD3}, 64},
                {XmCell{0, 1, 0, 0xE, 0xD3}, 64},
                {XmCell{kXmC4}, 0}};
  for (const auto& delay : kCases) {
    const std::vector<uint8_t> file = XmBuilder()
                                          .Instrument(1, instrument)
                                          .Note(0, 0, 0, XmCell{kXmC4, 1})
                                          .Note(0, 1, 0, delay.cell)
                                          .Build();
    Player player;
    ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
    AfterTicks(player, 9);
    std::vector<int16_t> tick(2 * 882);
    player.Render(tick.data(), 882);
    EXPECT_EQ(player.Channel(0).volume, delay.volume)
        << delay.cell.note << " " << delay.cell.instrument << " " << delay.cell.parameter;
    EXPECT_EQ(*std::max_element(tick.begin(), tick.end()) > 0, delay.volume > 0)
        << delay.cell.note << " " << delay.cell.instrument << " " << delay.cell.parameter;
  }
}

// A tremor or a tremolo leaves the output's volume where its row ended until a volume is set:
// the row after a tremor that ended silent stays silent.
TEST(FastTracker, TremorAndTremoloHoldTheVolumeTheyLeft) {
  const struct { int effect, parameter; } kCases[] = {{29, 0x01}, {0x7, 0x48}};
  for (const auto& wave : kCases) {
    const std::vector<int> volumes =
        VolumesAfterRows(XmBuilder()
                             .Instrument(1, Looping())
                             .Note(0, 0, 0, XmCell{kXmC4, 1, 0x30, wave.effect, wave.parameter})
                             .Note(0, 2, 0, XmCell{0, 0, 0, 0xC, 40})
                             .Build(),
                         3, 6);
    ASSERT_EQ(volumes.size(), 3u);
    EXPECT_NE(volumes[0], 32) << wave.effect;
    EXPECT_EQ(volumes[1], volumes[0]) << wave.effect;
    EXPECT_EQ(volumes[2], 40) << wave.effect;
  }
}

// An instrument number before any note has played brings full volume and the middle: the note
// that follows without one sounds at once.
TEST(FastTracker, AnInstrumentBeforeAnyNoteBringsFullVolume) {
  const std::vector<int> volumes = VolumesAfterRows(XmBuilder()
                                                        .Instrument(1, Looping())
                                                        .Note(0, 0, 0, XmCell{0, 1})
                                                        .Note(0, 1, 0, XmCell{kXmC4})
                                                        .Build(),
                                                    2, 6);
  ASSERT_EQ(volumes.size(), 2u);
  EXPECT_EQ(volumes[1], 64);
}

// A panning envelope that reached its sustain point while the key was down stays there after
// the release; released on the very tick it gets there, it goes on.
TEST(FastTracker, APanningEnvelopeHeldAtItsSustainPointStaysThere) {
  XmInstrument instrument = Looping();
  instrument.panning_envelope = {{0, 32}, {6, 0}, {9, 64}, {10, 64}};
  instrument.panning_sustain = 1;                   // hard left, six ticks (one row) in
  instrument.volume_envelope = {{0, 64}, {1, 64}};  // so that the release does not silence it
  const struct {
    int release_row;
    bool right;  // where the note sounds two rows later
  } kCases[] = {{1, true}, {2, false}};
  for (const auto& release : kCases) {
    const std::vector<uint8_t> file = XmBuilder()
                                          .Instrument(1, instrument)
                                          .Note(0, 0, 0, XmCell{kXmC4, 1})
                                          .Note(0, release.release_row, 0, XmCell{kXmKeyOff})
                                          .Build();
    Player player;
    ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
    std::vector<int16_t> out(2 * kRowFrames);
    for (int row = 0; row <= release.release_row + 2; ++row) player.Render(out.data(), kRowFrames);
    double sides[2] = {};
    for (size_t i = 0; i < out.size(); ++i) sides[i % 2] += std::abs(out[i]);
    // 255, the far right, leaves a sixteenth on the left.
    EXPECT_LT(sides[release.right ? 0 : 1], sides[release.right ? 1 : 0] / 10)
        << release.release_row;
  }
}

TEST(FastTracker, PingPongAndSixteenBitSamplesPlay) {
  for (const bool sixteen_bit : {false, true}) {
    XmInstrument instrument{.length = 100, .loop_start = 20, .loop_length = 80};
    instrument.ping_pong = true;
    instrument.sixteen_bit = sixteen_bit;
    const auto loudness = RowLoudness(
        XmBuilder().Instrument(1, instrument).Note(0, 0, 0, XmCell{kXmC4, 1}).Build(), 4);
    EXPECT_GT(loudness[3], 0) << sixteen_bit;
  }
}

// A loop of one or two frames sounds, as in the tracker: laid out again after itself (a ping-pong
// one forwards and back first) until it is longer than the mixer's silent blocks. The sample's
// frames are -50, -49, ... (in 8-bit steps); the loop is its last.
TEST(FastTracker, LoopsOfOneOrTwoFramesSound) {
  struct ShortLoop {
    int length;
    bool ping_pong;
    std::vector<int> laid_out;
  };
  const ShortLoop kLoops[] = {
      {1, false, {-47, -47, -47}},
      {2, false, {-48, -47, -48, -47}},
      {1, true, {-47, -47, -47, -47}},
      {2, true, {-48, -47, -47, -48}},
  };
  for (const ShortLoop& loop : kLoops) {
    SCOPED_TRACE(::testing::Message() << loop.length << (loop.ping_pong ? " ping-pong" : ""));
    XmInstrument instrument{.length = 4, .loop_start = 4 - loop.length, .loop_length = loop.length};
    instrument.ping_pong = loop.ping_pong;
    const std::vector<uint8_t> file =
        XmBuilder().Instrument(1, instrument).Note(0, 0, 0, XmCell{kXmC4, 1}).Build();
    const Module module = Load(file);
    std::vector<int16_t> expected;
    for (const int frame : loop.laid_out) expected.push_back(static_cast<int16_t>(frame * 256));
    EXPECT_EQ(LoopFrames(module, module.instruments[0].samples[0]), expected);
    EXPECT_TRUE(SoundsLate(file));
  }
}

// Files cut or made up to break the loader: each is refused with an error, never a crash.
TEST(FastTracker, BrokenFilesAreRefused) {
  const std::vector<uint8_t> good =
      XmBuilder().Instrument(1, Looping()).Note(0, 0, 0, XmCell{kXmC4, 1}).Build();
  const struct {
    const char* what;
    size_t at;  // a byte to change, or the length to cut to when value < 0
    int value;
  } kCases[] = {
      {"cut inside the header", 70, -1},
      {"cut inside the pattern", 60 + 276 + 12, -1},
      {"cut inside the instrument", 60 + 276 + 9 + 100, -1},
      {"no channels", 68, 0},
      {"33 channels", 68, 33},
      {"no orders", 64, 0},
      {"a pattern header past the end", 60 + 276, 0xFF},
  };
  for (const auto& broken : kCases) {
    std::vector<uint8_t> file = good;
    if (broken.value < 0) {
      file.resize(broken.at);
    } else {
      file[broken.at] = static_cast<uint8_t>(broken.value);
      if (broken.at == 60 + 276) file[broken.at + 1] = 0xFF;
    }
    Player player;
    EXPECT_NE(player.Load(file.data(), file.size()), LoadError::kNone) << broken.what;
  }
  Player player;
  EXPECT_EQ(player.Load(good.data(), good.size()), LoadError::kNone);
}

TEST(FastTracker, PatternsKeepTheirOwnLength) {
  const std::vector<uint8_t> file = XmBuilder()
                                        .Orders({0, 1})
                                        .Rows(0, 16)
                                        .Rows(1, 100)
                                        .Instrument(1, Looping())
                                        .Note(0, 0, 0, XmCell{kXmC4, 1})
                                        .Build();
  Player player;
  ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  EXPECT_EQ(player.LengthInFrames(), 116 * kRowFrames);
  EXPECT_TRUE(player.SetPosition(Position{1, 99}));
  EXPECT_FALSE(player.SetPosition(Position{0, 16}));
}

// FastTracker 2 counted each tick in whole frames of its mixer: at tempo 130 a tick is 848
// frames, not 848.08, and the fractions add up to nothing.
TEST(FastTracker, TicksLastWholeFrames) {
  const std::vector<uint8_t> file =
      XmBuilder().Tempo(130).Orders(std::vector<int>(10, 0)).Instrument(1, Looping()).Build();
  Player player;
  ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  EXPECT_EQ(player.LengthInFrames(), 10 * 64 * 6 * 848);
  std::vector<int16_t> out(2 * 4096);
  size_t rendered = 0;
  while (const size_t frames = player.Render(out.data(), 4096)) rendered += frames;
  EXPECT_EQ(rendered, 10 * 64 * 6 * 848);
}

// X6x, ModPlug's fine row delay, which FT2 never had: in songs ModPlug wrote each one adds its
// ticks to the row, on every channel that gives one; FT2's own songs pass over it.
TEST(FastTracker, FineRowDelaysOfModPlugSongsAddUp) {
  constexpr int kX = 'X' - 'G' + 16;
  for (const bool modplug : {true, false}) {
    const std::vector<uint8_t> file =
        XmBuilder()
            .Tracker(modplug ? "ModPlug Tracker" : "FastTracker v2.00")
            .Instrument(1, Looping())
            .Note(0, 0, 0, XmCell{0, 0, 0, kX, 0x61})
            .Note(0, 0, 1, XmCell{0, 0, 0, kX, 0x62})
            .Build();
    Player player;
    ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
    EXPECT_EQ(player.LengthInFrames(), (64 * 6 + (modplug ? 3 : 0)) * 882) << modplug;
  }
}

// A pattern loop that comes round to the loop counts it had ends the song there: rows 1 and 2 loop
// once (E61 on row 2), then row 3 starts the same loop again, endlessly in the tracker. The song
// is rows 0, 1, 2, 1, 2, 3, as long as the reference measures it.
TEST(FastTracker, ALoopComingRoundToTheSameCountsEndsTheSong) {
  const std::vector<uint8_t> file = XmBuilder()
                                        .Rows(0, 5)
                                        .Instrument(1, Looping())
                                        .Note(0, 1, 0, XmCell{0, 0, 0, 0xE, 0x60})
                                        .Note(0, 2, 0, XmCell{0, 0, 0, 0xE, 0x61})
                                        .Note(0, 3, 0, XmCell{0, 0, 0, 0xE, 0x61})
                                        .Build();
  Player player;
  ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  EXPECT_EQ(player.LengthInFrames(), 6 * 6 * 882);
  ExpectTimingMatchesReference(file, 60, true);
}

// More rows than a ProTracker song can hold are measured whole.
TEST(FastTracker, LongSongsAreMeasuredWhole) {
  const std::vector<uint8_t> file =
      XmBuilder().Orders(std::vector<int>(100, 0)).Rows(0, 256).Instrument(1, Looping()).Build();
  Player player;
  ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  EXPECT_EQ(player.LengthInFrames(), 100 * 256 * kRowFrames);
}

}  // namespace
}  // namespace velquor::music::testing
