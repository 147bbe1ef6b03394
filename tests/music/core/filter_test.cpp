// Impulse Tracker's resonant filter: its response to sines (what passes, what is cut, where the
// resonance peaks), and Zxx in built modules: which macros reach the filter, when the filter turns
// on and off, and that a module that never filters sounds exactly as without a filter.
#include <gtest/gtest.h>

#include <cmath>

#include "it_builder.h"
#include "load_module.h"
#include "player.h"
#include "resonant_filter.h"
#include "sequencer.h"

namespace velquor::music::testing {
namespace {

// The gain in decibels a sine of `frequency` meets once the filter has settled.
double GainInDecibels(int cutoff, int resonance, double frequency) {
  ResonantFilter filter;
  filter.on = true;
  filter.Tune(2 * cutoff, resonance);
  double in = 0, out = 0;
  for (int i = 0; i < 2 * kSampleRate; ++i) {
    const int x =
        static_cast<int>(std::lround(8192 * std::sin(2 * M_PI * frequency * i / kSampleRate)));
    const int y = filter.Next(x);
    if (i < kSampleRate) continue;
    in += static_cast<double>(x) * x;
    out += static_cast<double>(y) * y;
  }
  return 10 * std::log10(out / in);
}

struct ResponseCase {
  const char* name;
  int cutoff, resonance;
  double frequency;
  double low, high;  // decibels
};

void PrintTo(const ResponseCase& response, std::ostream* out) {
  *out << response.name;
}

class Response : public ::testing::TestWithParam<ResponseCase> {};

TEST_P(Response, SineComesThroughAtThisGain) {
  const ResponseCase& response = GetParam();
  const double gain = GainInDecibels(response.cutoff, response.resonance, response.frequency);
  EXPECT_GE(gain, response.low);
  EXPECT_LE(gain, response.high);
}

// The cutoffs' frequencies on the tracker's scale: 0 is 131 Hz, 64 is 831 Hz, 127 is 5124 Hz.
// Two poles take 12 dB off per octave above the cutoff; the resonance lifts the cutoff's own
// frequency by up to 18 dB.
const ResponseCase kResponses[] = {
    {"BelowTheCutoffPasses", 64, 0, 208, -1, 1},
    {"AtTheCutoffWithoutResonance", 64, 0, 831, -2, 0},
    {"TwoOctavesAboveIsCut", 64, 0, 3324, -26, -22},
    {"LowestCutoffCutsAMiddleTone", 0, 0, 523, -26, -22},
    {"HighestCutoffStillCutsTheTop", 127, 0, 20000, -40, -20},
    {"HalfResonancePeaksAtTheCutoff", 64, 64, 831, 10, 12.5},
    {"FullResonancePeaksHigher", 64, 127, 831, 17, 19},
    {"ResonanceLeavesTheStopBandCut", 64, 127, 3324, -26, -20},
};

INSTANTIATE_TEST_SUITE_P(Filter, Response, ::testing::ValuesIn(kResponses),
                         [](const ::testing::TestParamInfo<ResponseCase>& info) {
                           return std::string(info.param.name);
                         });

// A square wave at full scale through the most resonant filter rings, but stays within twice
// the sample range.
TEST(Filter, RingingStaysBounded) {
  ResonantFilter filter;
  filter.on = true;
  filter.Tune(2 * 40, 127);
  for (int i = 0; i < kSampleRate; ++i) {
    const int y = filter.Next((i / 50) % 2 ? 32767 : -32768);
    ASSERT_LE(std::abs(y), 65536) << "frame " << i;
  }
}

constexpr int kSeconds = 1;
constexpr size_t kFrames = kSeconds * kSampleRate;
// The builder's sawtooth, rich in high harmonics, looping.
constexpr ItSample kSaw{.length = 2000, .loop_start = 0, .loop_end = 2000};

ItBuilder Song() {
  ItBuilder builder;
  builder.Sample(1, kSaw).Channel(0, 32, 64).Speed(3);
  return builder;
}

std::vector<int16_t> Render(const ItBuilder& builder, uint32_t flags = 0) {
  const std::vector<uint8_t> file = builder.Build();
  Player player;
  EXPECT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  player.SetFlags(flags);
  std::vector<int16_t> out(2 * kFrames);
  player.Render(out.data(), kFrames);
  return out;
}

double Loudness(const std::vector<int16_t>& frames) {
  double sum = 0;
  for (int16_t value : frames) sum += static_cast<double>(value) * value;
  return std::sqrt(sum / static_cast<double>(frames.size()));
}

const ItCell kNote{.note = kItC5, .instrument = 1};

ItCell WithMacro(ItCell cell, int parameter) {
  cell.effect = 'Z';
  cell.parameter = parameter;
  return cell;
}

// The sawtooth at C-8 (669 Hz), over two octaves above the lowest cutoff, loses 20 dB and more.
TEST(Filter, ZxxCutsTheToneAboveTheCutoff) {
  const ItCell high{.note = kItC5 + 36, .instrument = 1};
  const double plain = Loudness(Render(Song().Note(0, 0, 0, high)));
  const double filtered = Loudness(Render(Song().Note(0, 0, 0, WithMacro(high, 0x00))));
  EXPECT_LT(filtered, plain / 10);
}

// Full cutoff without resonance beside a note does not filter: the render is the one without
// any Zxx, sample for sample; so is Zxx after SF1, whose macro is empty by default.
TEST(Filter, UnfilteredSettingsChangeNothing) {
  const std::vector<int16_t> plain = Render(Song().Note(0, 0, 0, kNote));
  EXPECT_EQ(Render(Song().Note(0, 0, 0, WithMacro(kNote, 0x7F))), plain);
  EXPECT_EQ(Render(Song()
                       .Note(0, 0, 0, ItCell{.effect = 'S', .parameter = 0xF1})
                       .Note(0, 1, 0, WithMacro(kNote, 0x20))
                       .Note(0, 20, 0, WithMacro(ItCell{}, 0x20))),
            Render(Song().Note(0, 1, 0, kNote)));
}

// Once on, the filter stays on, and keeps its settings, when full cutoff is asked for without a
// note; a note beside full cutoff turns it off from that note on.
TEST(Filter, FullCutoffTurnsTheFilterOffOnlyBesideANote) {
  const std::vector<int16_t> filtered = Render(Song().Note(0, 0, 0, WithMacro(kNote, 0x20)));
  EXPECT_EQ(
      Render(Song().Note(0, 0, 0, WithMacro(kNote, 0x20)).Note(0, 8, 0, WithMacro(ItCell{}, 0x7F))),
      filtered);

  constexpr int kRow = 8;
  const std::vector<int16_t> plain = Render(Song().Note(0, 0, 0, kNote).Note(0, kRow, 0, kNote));
  const std::vector<int16_t> turned_off =
      Render(Song().Note(0, 0, 0, WithMacro(kNote, 0x20)).Note(0, kRow, 0, WithMacro(kNote, 0x7F)));
  // From the second note on (its first tick at speed 3, tempo 125: 3 * 882 frames a row), past
  // the old note's fading tail.
  const size_t from = 2 * (kRow * 3 * 882 + 200);
  ASSERT_NE(turned_off, plain);
  EXPECT_TRUE(std::equal(turned_off.begin() + static_cast<long>(from), turned_off.end(),
                         plain.begin() + static_cast<long>(from)));
}

// A slide to a note leaves the filter on, unless (in sample mode) the note names another sample.
TEST(Filter, SlideToAnotherSampleCountsAsANewNote) {
  constexpr int kRow = 2;
  const auto song = [](bool filtered, int sample) {
    ItBuilder builder = Song();
    builder.Sample(2, kSaw)
        .Note(0, 0, 0, filtered ? WithMacro(kNote, 0x20) : kNote)
        .Note(0, kRow, 0,
              ItCell{.note = kItC5 + 2, .instrument = sample, .effect = 'G', .parameter = 4});
    if (filtered) builder.Note(0, 1, 0, WithMacro(ItCell{}, 0x7F));
    return Render(builder);
  };
  const size_t from = 2 * kRow * 3 * 882;
  for (int sample : {1, 2}) {
    const std::vector<int16_t> plain = song(false, sample);
    const std::vector<int16_t> filtered = song(true, sample);
    EXPECT_EQ(std::equal(filtered.begin() + static_cast<long>(from), filtered.end(),
                         plain.begin() + static_cast<long>(from)),
              sample == 2)
        << "sample " << sample;
  }
}

// A new note's filter starts from silence: what the last note left in it is gone, and the rows
// from the new note on sound as if it were the song's first.
TEST(Filter, NewNoteStartsTheFilterAfresh) {
  constexpr int kRow = 8;
  const std::vector<int16_t> second =
      Render(Song().Note(0, 0, 0, WithMacro(kNote, 0x20)).Note(0, kRow, 0, kNote));
  const std::vector<int16_t> alone = Render(Song().Note(0, kRow, 0, WithMacro(kNote, 0x20)));
  const long from = 2 * kRow * 3 * 882;
  EXPECT_TRUE(std::equal(second.begin() + from, second.end(), alone.begin() + from));
}

// With ramping, a restarted note's old sound fades out through the filter it had: a high tone
// cut 20 dB and more stays as quiet while it fades.
TEST(Filter, FadingTailKeepsItsFilter) {
  constexpr int kRow = 8;
  const ItCell high{.note = kItC5 + 36, .instrument = 1};
  const auto fade = [&](int macro) {
    const std::vector<int16_t> out =
        Render(Song().Note(0, 0, 0, WithMacro(high, macro)).Note(0, kRow, 0, high), kFlagRamp);
    const auto start = out.begin() + 2 * kRow * 3 * 882;
    return Loudness(std::vector<int16_t>(start, start + 2 * 64));
  };
  EXPECT_LT(fade(0x00), fade(0x7F) / 4);
}

// Z80..Z8F set the resonance by default: the most resonance lifts a tone at the cutoff (here the
// lowest, 131 Hz, and the sawtooth's G#5, 133 Hz) by about 18 dB.
TEST(Filter, DefaultFixedMacrosSetTheResonance) {
  const ItCell low{.note = kItC5 + 8, .instrument = 1};
  const double flat = Loudness(Render(Song().Note(0, 0, 0, WithMacro(low, 0x00))));
  const double resonant = Loudness(
      Render(Song().Note(0, 0, 0, WithMacro(low, 0x00)).Note(0, 1, 0, WithMacro(ItCell{}, 0x8F))));
  EXPECT_GT(resonant, 4 * flat);
}

// A song's own macros: several messages in one, and z in a fixed macro giving its raw parameter.
TEST(Filter, EmbeddedMacrosAreRun) {
  const std::vector<int16_t> cutoff_only = Render(Song().Note(0, 0, 0, WithMacro(kNote, 0x20)));
  EXPECT_EQ(Render(Song().FixedMacro(0x90, "F0F00020").Note(0, 0, 0, WithMacro(kNote, 0x90))),
            cutoff_only);
  EXPECT_EQ(Render(Song().FixedMacro(0xF0, "zz0020").Note(0, 0, 0, WithMacro(kNote, 0xF0))),
            cutoff_only);
  const std::vector<int16_t> both =
      Render(Song().FixedMacro(0x90, "F0F00020 F0F00160").Note(0, 0, 0, WithMacro(kNote, 0x90)));
  EXPECT_NE(both, cutoff_only);
  EXPECT_EQ(
      Render(Song().FixedMacro(0x90, "F0F00160F0F00020").Note(0, 0, 0, WithMacro(kNote, 0x90))),
      both);
  // Letters for a MIDI device leave the message short: nothing is sent.
  EXPECT_EQ(Render(Song().FixedMacro(0x90, "F0F000v").Note(0, 0, 0, WithMacro(kNote, 0x90))),
            Render(Song().Note(0, 0, 0, kNote)));
}

TEST(Filter, LoaderKeepsTheSongsMacrosOrTheTrackersDefaults) {
  const Module defaults = Load(Song().Note(0, 0, 0, kNote).Build());
  ASSERT_TRUE(defaults.macros);
  EXPECT_STREQ(defaults.macros->parametered[0], "F0F000z");
  EXPECT_STREQ(defaults.macros->parametered[1], "");
  EXPECT_STREQ(defaults.macros->fixed[0], "F0F00100");
  EXPECT_STREQ(defaults.macros->fixed[15], "F0F00178");
  EXPECT_STREQ(defaults.macros->fixed[16], "");

  // The song's own, after an edit history of any length or none.
  for (int history : {-1, 0, 3}) {
    ItBuilder song = Song();
    if (history >= 0) song.EditHistory(history);
    const Module own = Load(song.FixedMacro(0x81, "F0F0017F").Note(0, 0, 0, kNote).Build());
    ASSERT_TRUE(own.macros);
    EXPECT_STREQ(own.macros->fixed[1], "F0F0017F") << "edit history of " << history;
    EXPECT_STREQ(own.macros->fixed[0], "") << "edit history of " << history;
  }
  // A text filling its whole room is cut at its end.
  const Module long_text =
      Load(Song().FixedMacro(0x80, std::string(40, 'A')).Note(0, 0, 0, kNote).Build());
  EXPECT_EQ(std::string(long_text.macros->fixed[0]), std::string(31, 'A'));
}

// Each setting counts where its top bit is set; the others stay as the channel had them.
TEST(Filter, InstrumentsSetWhatTheyMarkAsSet) {
  const Module module =
      Load(Song()
               .Instrument(1, ItInstrument{.filter_cutoff = 0x80 | 0x30})
               .Instrument(2, ItInstrument{.filter_resonance = 0x80 | 0x7F})
               .Instrument(3, ItInstrument{.filter_cutoff = 0x30, .filter_resonance = 0x80})
               .Note(0, 0, 0, kNote)
               .Build());
  ASSERT_EQ(module.instrument_count, 3);
  struct Taken {
    int cutoff, resonance;
  } const kTaken[] = {{0x30, 20}, {100, 0x7F}, {100, 0}};
  for (int i = 0; i < 3; ++i) {
    uint8_t cutoff = 100, resonance = 20;
    TakeInstrumentFilter(module.instruments[i], cutoff, resonance);
    EXPECT_EQ(cutoff, kTaken[i].cutoff) << "instrument " << i + 1;
    EXPECT_EQ(resonance, kTaken[i].resonance) << "instrument " << i + 1;
  }
}

// A note delayed by SDx takes its filter settings on its tick: until then the note before plays
// on through the filter it had, as if no note came, and from then on the note sounds as it would
// undelayed.
TEST(Filter, DelayedNoteSetsTheFilterOnItsTick) {
  constexpr int kRow = 8;
  const auto song = [](int delay) {  // -1: no second note
    ItBuilder builder = Song();
    builder.Instrument(1, {}).Instrument(2, {.filter_cutoff = 0x80 | 0x7F});
    builder.Note(0, 0, 0, WithMacro(kNote, 0x20));
    if (delay >= 0) {
      builder.Note(0, kRow, 0,
                   ItCell{.note = kItC5,
                          .instrument = 2,
                          .effect = delay > 0 ? 'S' : '\0',
                          .parameter = 0xD0 | delay});
    }
    return Render(builder);
  };
  const std::vector<int16_t> delayed = song(2);
  const auto at = [](const std::vector<int16_t>& out, int tick) {
    return out.begin() + 2 * (kRow * 3 + tick) * 882;
  };
  EXPECT_TRUE(std::equal(at(delayed, 0), at(delayed, 2), at(song(-1), 0)));
  const std::vector<int16_t> undelayed = song(0);
  EXPECT_TRUE(std::equal(at(delayed, 2), at(delayed, 3), at(undelayed, 0)));
}

// An instrument (of the sawtooth) whose pitch curve steers the filter, with its own settings.
ItInstrument FilterCurve(std::vector<std::pair<int, int>> points, int cutoff = 0,
                         int resonance = 0) {
  return ItInstrument{.filter_cutoff = cutoff,
                      .filter_resonance = resonance,
                      .pitch = {.points = std::move(points), .filter = true}};
}

std::vector<int16_t> RenderInstrument(const ItInstrument& instrument, const ItCell& cell) {
  return Render(Song().Instrument(1, instrument).Note(0, 0, 0, cell));
}

// The curve scales the cutoff the channel has, from the lowest at its bottom to all of it at
// its top: each render is the one of a plain instrument at the cutoff the curve gives.
TEST(Filter, FilterCurveScalesTheCutoff) {
  struct CurveCase {
    const char* name;
    ItInstrument curved;
    ItInstrument plain;
    int macro;  // beside the plain instrument's note, or -1 for none
  } const kCases[] = {
      {"TopWithoutResonanceDoesNotFilter", FilterCurve({{0, 32}}), {}, -1},
      {"BottomIsTheLowestCutoff", FilterCurve({{0, -32}}), {}, 0x00},
      {"MiddleHalvesTheInstrumentsCutoff", FilterCurve({{0, 0}}, 0x80 | 0x40), {}, 0x20},
      {"TopWithResonanceFilters",
       FilterCurve({{0, 32}}, 0, 0x80 | 0x40),
       {.filter_resonance = 0x80 | 0x40},
       -1},
      // Back at its top the curve leaves the filter where the tick before put it.
      {"TopAfterBottomKeepsTheFilter", FilterCurve({{0, -32}, {1, -32}, {2, 32}}), {}, 0x00},
  };
  for (const CurveCase& test : kCases) {
    SCOPED_TRACE(test.name);
    const ItCell plain_note = test.macro < 0 ? kNote : WithMacro(kNote, test.macro);
    EXPECT_EQ(RenderInstrument(test.curved, kNote), RenderInstrument(test.plain, plain_note));
  }
}

// Zxx beside a note changes the settings the note's instrument gives it.
TEST(Filter, ZxxBesideANoteOverridesItsInstrument) {
  const std::vector<int16_t> overridden =
      RenderInstrument({.filter_cutoff = 0x80 | 0x7F}, WithMacro(kNote, 0x20));
  EXPECT_EQ(overridden, RenderInstrument({}, WithMacro(kNote, 0x20)));
  EXPECT_NE(overridden, RenderInstrument({}, kNote));
}

// A note the next one sends to the background goes on following its filter curve there: the
// render is the one of the note alone, where the second note is silent.
TEST(Filter, BackgroundNotesFollowTheirFilterCurve) {
  ItInstrument sweep = FilterCurve({{0, -32}, {40, 32}});
  sweep.new_note_action = 1;  // continue
  const auto song = [&](bool second) {
    ItBuilder builder = Song();
    builder.Instrument(1, sweep).Instrument(2, {}).Note(0, 0, 0, kNote);
    if (second) builder.Note(0, 2, 0, ItCell{.note = kItC5, .instrument = 2, .volume = 0});
    return Render(builder);
  };
  const std::vector<int16_t> alone = song(false);
  ASSERT_NE(alone, RenderInstrument(FilterCurve({{0, -32}}), kNote));
  EXPECT_EQ(song(true), alone);
}

}  // namespace
}  // namespace velquor::music::testing
