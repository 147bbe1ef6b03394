// Impulse Tracker modules built in code: what the loader reads from the header, the patterns,
// the samples (plain and compressed, both versions, 8 and 16 bits) and the instruments' keyboards,
// the files it refuses, and the effects that differ from Scream Tracker's, tick by tick.
#include <gtest/gtest.h>

#include <algorithm>

#include "file_bytes.h"
#include "it_builder.h"
#include "load_module.h"
#include "module.h"
#include "play_ticks.h"
#include "player.h"
#include "row_trace.h"

namespace velquor::music::testing {
namespace {

constexpr ItSample kLooped{.length = 2000, .volume = 40, .loop_start = 0, .loop_end = 2000};

TEST(Impulse, ReadsTheHeader) {
  const std::vector<uint8_t> file = ItBuilder()
                                        .Title("twenty-six characters long")
                                        .Flags(kItStereo | kItCompatibleGxx)
                                        .Speed(4)
                                        .Tempo(150)
                                        .GlobalVolume(100)
                                        .Channel(0, 0, 64)
                                        .Channel(1, 64, 20)
                                        .Channel(2, 100, 64)
                                        .Sample(1, kLooped)
                                        .Orders({254, 0, 254, 1, 255, 0})
                                        .Note(1, 0, 2, ItCell{kItC5, 1})
                                        .Build();
  const Module module = Load(file);
  EXPECT_STREQ(module.title, "twenty-six characters long");
  EXPECT_EQ(module.rules.effects, EffectSet::kImpulseTracker);
  EXPECT_EQ(module.rules.initial_speed, 4);
  EXPECT_EQ(module.rules.initial_tempo, 150);
  EXPECT_EQ(module.rules.global_volume, 100);
  EXPECT_TRUE(module.rules.own_portamento_memory);
  EXPECT_EQ(module.order_count, 4);  // up to the "---"
  EXPECT_EQ(module.rules.skip_order, 254);
  EXPECT_EQ(module.pattern_count, 2);
  EXPECT_EQ(module.channel_count, 3);  // the last channel a pattern names
  EXPECT_EQ(module.panning[0], kPanLeft);
  EXPECT_EQ(module.panning[1], kPanRight);
  EXPECT_EQ(module.panning[2], kPanRight / 2);  // surround, heard in the middle
  EXPECT_EQ(module.channel_volume[1], 20);
  EXPECT_EQ(module.samples[0].volume, 40);

  Player player;
  ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  player.Render(nullptr, 1);
  EXPECT_EQ(player.GetPosition().order, 1);  // the first "+++" is passed over
  EXPECT_EQ(player.Ticks().speed, 4);
  EXPECT_EQ(player.Ticks().tempo, 150);
}

TEST(Impulse, MonoSongsPlayEveryChannelInTheMiddle) {
  const Module module = Load(ItBuilder().Flags(0).Channel(0, 0, 64).Sample(1, kLooped).Build());
  EXPECT_EQ(module.panning[0], kPanRight / 2);
}

// A muted channel plays no note, but its effects steer the song: the tracker kept reading them.
TEST(Impulse, MutedChannelsKeepOnlyTheirEffects) {
  const Module module = Load(ItBuilder()
                                 .Channel(1, 128 + 32, 64)
                                 .Sample(1, kLooped)
                                 .Note(0, 0, 0, ItCell{kItC5, 1})
                                 .Note(0, 0, 1, ItCell{kItC5, 1, 32, 'A', 3})
                                 .Build());
  EXPECT_EQ(module.channel_count, 2);
  const Cell cell = module.CellAt(0, 0, 1);
  EXPECT_EQ(cell.note, 0);
  EXPECT_EQ(cell.sample, 0);
  EXPECT_EQ(cell.volume, 0);
  EXPECT_EQ(cell.effect, 1);
  EXPECT_EQ(cell.parameter, 3);
}

// Each cell stores a mask, or reuses its channel's last one; the mask's high bits take the
// channel's last note, instrument, volume and effect again.
TEST(Impulse, PatternsReuseTheLastMaskAndValues) {
  const std::vector<uint8_t> packed = {
      0x81, 0x0F, kItC5,      1, 32, 'A' - 'A' + 1, 3, 0,  // row 0: every field given
      0x81, 0xF0, 0,                                       // row 1: all four again
      0x01, 0,                                             // row 2: the last mask again
      0x82, 0x01, kItNoteCut, 0,                           // row 3: a cut on channel 2
  };
  const Module module = Load(ItBuilder().Sample(1, kLooped).PackedPattern(0, 100, packed).Build());
  EXPECT_EQ(module.channel_count, 2);
  EXPECT_EQ(module.RowsAt(0), 100);
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    const Cell cell = module.CellAt(0, row, 0);
    EXPECT_EQ(cell.note, kItC5 + 1);  // the key, kept for the keyboards
    EXPECT_EQ(cell.sample, 1);
    EXPECT_EQ(cell.volume, 33);
    EXPECT_EQ(cell.effect, 1);
    EXPECT_EQ(cell.parameter, 3);
  }
  EXPECT_EQ(module.CellAt(0, 3, 1).note, kNoteCut);
  EXPECT_EQ(module.CellAt(0, 4, 0).note, 0);
}

struct SampleCase {
  const char* name;
  ItSample sample;
};

void PrintTo(const SampleCase& sample, std::ostream* out) {
  *out << sample.name;
}

class Samples : public ::testing::TestWithParam<SampleCase> {};

// Every way of storing a sample gives the same frames (a stereo one the mean of its two sides).
TEST_P(Samples, LoadAsTheirFrames) {
  const ItSample& setup = GetParam().sample;
  const Module module = Load(ItBuilder().Sample(1, setup).Build());
  const Sample& sample = module.samples[0];
  ASSERT_EQ(sample.length, static_cast<uint32_t>(setup.length));
  const int precision = setup.sixteen_bit ? 1 : 256;
  for (int f = 0; f < setup.length; ++f) {
    const int left = ItFrame(f) / precision * precision;
    const int right = ItFrame(f + 50) / precision * precision;
    const int expected = setup.stereo ? (left + right) / 2 : left;
    ASSERT_EQ(module.wide_sample_memory[sample.start + f], expected) << "frame " << f;
  }
}

const SampleCase kSampleCases[] = {
    {"Signed8", {.length = 300}},
    {"Unsigned8", {.length = 300, .is_signed = false}},
    {"Signed16", {.length = 300, .sixteen_bit = true}},
    {"Unsigned16", {.length = 300, .sixteen_bit = true, .is_signed = false}},
    {"Stereo8", {.length = 300, .stereo = true}},
    {"Stereo16", {.length = 300, .sixteen_bit = true, .stereo = true}},
    {"Compressed8", {.length = 300, .packing = ItPacking::kCompressed}},
    {"CompressedTwice8", {.length = 300, .packing = ItPacking::kCompressedTwice}},
    {"Compressed16", {.length = 300, .sixteen_bit = true, .packing = ItPacking::kCompressed}},
    {"CompressedTwice16",
     {.length = 300, .sixteen_bit = true, .packing = ItPacking::kCompressedTwice}},
    {"CompressedStereo", {.length = 300, .stereo = true, .packing = ItPacking::kCompressed}},
    // Longer than a block: 32768 frames of 8 bits, 16384 of 16.
    {"CompressedBlocks8", {.length = 40000, .packing = ItPacking::kCompressedTwice}},
    {"CompressedBlocks16",
     {.length = 20000, .sixteen_bit = true, .packing = ItPacking::kCompressed}},
};

INSTANTIATE_TEST_SUITE_P(Impulse, Samples, ::testing::ValuesIn(kSampleCases),
                         [](const ::testing::TestParamInfo<SampleCase>& info) {
                           return std::string(info.param.name);
                         });

// A compressed block changes its width as it goes, in each of the three ways the format has.
TEST(Impulse, CompressedWidthsChange) {
  ItBits eight;
  eight.Put(5, 9);          // +5 at the full width
  eight.Put(0x100 | 2, 9);  // width 3
  eight.Put(7, 3);          // -1
  eight.Put(4, 3);          // a new width in the next three bits:
  eight.Put(6, 3);          // 6 + 1 = 7, which as it is not below 3 counts one more: 8
  eight.Put(123 + 1, 8);    // width 1, from the band just under the top
  eight.Put(1, 1);          // the one value of width 1 names a new width in three bits:
  eight.Put(1, 3);          // 1 + 1 = 2, not below 1, so 3
  eight.Put(1, 3);          // +1
  ItBits sixteen;
  sixteen.Put(1000, 17);
  sixteen.Put(0x10000 | 3, 17);  // width 4
  sixteen.Put(0xF, 4);           // -1
  sixteen.Put(8, 4);             // a new width in the next four bits:
  sixteen.Put(15, 4);            // 15 + 1 = 16, so 17
  sixteen.Put(0x10000 | 8, 17);  // width 9
  sixteen.Put(5, 9);             // +5
  for (const auto& [bits, wide, frames] :
       {std::tuple{eight, false, std::vector<int>{5 * 256, 4 * 256, 5 * 256}},
        std::tuple{sixteen, true, std::vector<int>{1000, 999, 1004}}}) {
    std::vector<uint8_t> data;
    AddItBlock(data, bits);
    const ItSample setup{.length = 3, .sixteen_bit = wide, .packing = ItPacking::kCompressed};
    const Module module = Load(ItBuilder().Sample(1, setup).SampleData(1, data).Build());
    for (int f = 0; f < 3; ++f) EXPECT_EQ(module.wide_sample_memory[f], frames[f]) << f;
  }
}

// A block that names an impossible width, or claims more bytes than the file holds, ends the
// sample there: what came before plays, the rest is silent.
TEST(Impulse, BrokenCompressedBlocksEndTheSample) {
  ItBits bad_width;
  bad_width.Put(7, 9);
  bad_width.Put(0x100 | 0xFF, 9);  // width 0
  bad_width.Put(7, 9);
  std::vector<uint8_t> short_block;
  AddItBlock(short_block, bad_width);
  short_block[0] = 0xFF;  // more bytes than follow
  std::vector<uint8_t> bad_data;
  AddItBlock(bad_data, bad_width);
  for (const auto& [data, first] : {std::pair{bad_data, 7 * 256}, {short_block, 0}}) {
    const ItSample setup{.length = 3, .packing = ItPacking::kCompressed};
    const Module module = Load(ItBuilder().Sample(1, setup).SampleData(1, data).Build());
    EXPECT_EQ(module.samples[0].length, 3u);
    EXPECT_EQ(module.wide_sample_memory[0], first);
    EXPECT_EQ(module.wide_sample_memory[1], 0);
    EXPECT_EQ(module.wide_sample_memory[2], 0);
  }
}

TEST(Impulse, ReadsTheSampleHeader) {
  const Module module = Load(
      ItBuilder()
          .Sample(1,
                  {.length = 100, .volume = 50, .global_volume = 32, .speed = 22050, .panning = 64})
          .Sample(2, {.length = 100, .volume = 99, .global_volume = 99})
          .Build());
  EXPECT_EQ(module.samples[0].volume, 50);
  EXPECT_EQ(module.samples[0].global_volume, 32);
  EXPECT_EQ(module.samples[0].middle_c, 22050u);
  EXPECT_TRUE(module.samples[0].sets_panning);
  EXPECT_EQ(module.samples[0].panning, 255);
  EXPECT_EQ(module.samples[1].volume, 64);
  EXPECT_EQ(module.samples[1].global_volume, 64);
  EXPECT_FALSE(module.samples[1].sets_panning);
}

struct LoopCase {
  const char* name;
  ItSample sample;
  uint32_t loop_start, loop_length, length;  // the length as loaded, for loops played forwards
};

// A held note plays the sustain loop where there is one; a loop past the end is dropped; a
// ping-pong loop is laid out forwards and back.
TEST(Impulse, ChoosesAndLaysOutLoops) {
  const LoopCase kCases[] = {
      {"Plain", {.length = 100, .loop_start = 10, .loop_end = 50}, 10, 40, 100},
      {"SustainFirst",
       {.length = 100, .loop_start = 10, .loop_end = 50, .sustain_start = 20, .sustain_end = 30},
       20,
       10,
       100},
      {"PastTheEnd", {.length = 100, .loop_start = 10, .loop_end = 101}, 0, 0, 100},
      {"Backwards", {.length = 100, .loop_start = 50, .loop_end = 50}, 0, 0, 100},
      {"PingPong",
       {.length = 100, .loop_start = 10, .loop_end = 50, .ping_pong = true},
       10,
       80,
       90},
  };
  for (const LoopCase& test : kCases) {
    SCOPED_TRACE(test.name);
    const Module module = Load(ItBuilder().Sample(1, test.sample).Build());
    const Sample& sample = module.samples[0];
    EXPECT_EQ(sample.loop_start, test.loop_start);
    EXPECT_EQ(sample.loop_length, test.loop_length);
    if (!test.sample.ping_pong) EXPECT_EQ(sample.length, test.length);
    if (test.sample.ping_pong) {
      EXPECT_EQ(module.wide_sample_memory[50], ItFrame(49));
      EXPECT_EQ(module.wide_sample_memory[89], ItFrame(10));
    }
  }
}

// A loop or sustain loop of one or two frames sounds, as in the tracker: laid out again after
// itself (a ping-pong one forwards and back first) until it is longer than the mixer's silent
// blocks. The loop is the sample's last frames.
TEST(Impulse, LoopsOfOneOrTwoFramesSound) {
  struct ShortLoop {
    int length;
    bool ping_pong;
    std::vector<int> laid_out;  // frames of the sample
  };
  const ShortLoop kLoops[] = {
      {1, false, {3, 3, 3}},
      {2, false, {2, 3, 2, 3}},
      {1, true, {3, 3, 3, 3}},
      {2, true, {2, 3, 3, 2}},
  };
  for (const bool sustain : {false, true}) {
    for (const ShortLoop& loop : kLoops) {
      SCOPED_TRACE(::testing::Message() << loop.length << (loop.ping_pong ? " ping-pong" : "")
                                        << (sustain ? " sustain" : ""));
      ItSample sample{.length = 4, .ping_pong = loop.ping_pong};
      (sustain ? sample.sustain_start : sample.loop_start) = 4 - loop.length;
      (sustain ? sample.sustain_end : sample.loop_end) = 4;
      const std::vector<uint8_t> file =
          ItBuilder().Sample(1, sample).Note(0, 0, 0, ItCell{kItC5, 1}).Build();
      const Module module = Load(file);
      std::vector<int16_t> expected;
      for (const int frame : loop.laid_out) expected.push_back(ItFrame(frame));
      EXPECT_EQ(LoopFrames(module, module.samples[0]), expected);
      EXPECT_TRUE(SoundsLate(file));
    }
  }
}

// A sample of 1000 frames with a loop and a sustain loop.
ItSample TwoLoops(int loop_start, int loop_end, int sustain_start, int sustain_end) {
  return ItSample{.length = 1000,
                  .loop_start = loop_start,
                  .loop_end = loop_end,
                  .sustain_start = sustain_start,
                  .sustain_end = sustain_end};
}

// Once the key is released, a sample held in its sustain loop plays on from the frame it is at:
// into its own loop (as far into it as it is past the loop's end), or on to its end where it has
// none; on a ping-pong sustain loop's way back, from the same frame forwards. At 8363 Hz a
// tick at tempo 125 plays 167.26 frames; the note is released on the tick after `held` ticks.
TEST(Impulse, AReleasedSustainLoopPlaysOnIntoTheSamplesOwnLoop) {
  struct ReleaseCase {
    const char* name;
    ItSample sample;
    int held;
    // Where each tick leaves the sample: in the layout a held key plays, then (after the
    // release) in the layout a released key plays; -1 once it has stopped.
    std::vector<int> positions;
  } const kCases[] = {
      {"IntoItsLoop", TwoLoops(600, 700, 100, 200), 2, {167, 134, 301, 469, 636, 603, 670}},
      {"PastItsLoopsEnd", TwoLoops(100, 200, 600, 700), 4, {167, 334, 501, 669, 136, 103}},
      {"ToItsEnd",
       {.length = 400, .sustain_start = 100, .sustain_end = 200},
       2,
       {167, 134, 301, -1, -1}},
      // Laid out forwards and back: 501 is on the way back, at frame 298.
      {"PingPongWayBack",
       {.length = 1000, .sustain_start = 100, .sustain_end = 400, .ping_pong = true},
       3,
       {167, 334, 501, 466, 633}},
  };
  for (const ReleaseCase& test : kCases) {
    SCOPED_TRACE(test.name);
    const std::vector<uint8_t> file = ItBuilder()
                                          .Speed(1)
                                          .Sample(1, test.sample)
                                          .Note(0, 0, 0, ItCell{kItC5, 1})
                                          .Note(0, test.held, 0, ItCell{kItNoteOff})
                                          .Build();
    const Module module = Load(file);
    const int released =
        static_cast<int>(module.samples[0].released_start - module.samples[0].start);
    Player player;
    ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
    std::vector<int> positions;
    for (size_t tick = 0; tick < test.positions.size(); ++tick) {
      const ChannelState state = AfterTicks(player, 1);
      const int offset = static_cast<int>(tick) < test.held ? 0 : released;
      positions.push_back(state.sample == 0 ? -1 : static_cast<int>(state.position) - offset);
    }
    EXPECT_EQ(positions, test.positions);
  }
}

// In instrument mode each note goes through its instrument's keyboard as it plays: the sample and
// the key it names. A note without an instrument number takes the channel's last instrument; a
// key the instrument has no sample for plays nothing, and the note before plays on.
TEST(Impulse, InstrumentKeyboardsChooseSampleAndNote) {
  const std::vector<uint8_t> file =
      ItBuilder()
          .Speed(1)
          .Sample(1, kLooped)
          .Sample(2, kLooped)
          .Instrument(1, {.sample = 2, .transpose = 12, .silent_from = kItC5 + 2})
          .Note(0, 0, 0, ItCell{kItC5, 1})
          .Note(0, 1, 0, ItCell{kItC5 + 1})
          .Note(0, 2, 0, ItCell{kItC5 + 2})
          .Build();
  Player player;
  ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  // C-6 and C#6 (the keys an octave up) of a sample tuned to 8363 Hz at C-5.
  const int kPeriods[] = {856, 808, 808};
  for (int period : kPeriods) {
    const ChannelState state = AfterTicks(player, 1);
    EXPECT_EQ(state.sample, 2);
    EXPECT_EQ(state.period, period);
  }
}

// An envelope ends before a point that goes back in time, and a loop that ends past the last
// point ends at it; a loop that starts after its end is none.
TEST(Impulse, ReadsEnvelopesAsTheyCanPlay) {
  struct EnvelopeCase {
    const char* name;
    ItEnvelope stored;
    int points;
    int second_tick;
    bool sustained;
    int sustain, sustain_end;  // where sustained
  } const kCases[] = {
      {"PointBackInTime", {.points = {{0, 64}, {10, 32}, {5, 0}, {20, 0}}}, 2, 10, false, 0, 0},
      {"SustainPastTheLastPoint",
       {.points = {{0, 64}, {6, 62}, {8, 32}}, .sustain_start = 1, .sustain_end = 255},
       3,
       6,
       true,
       1,
       2},
      {"SustainBackwards",
       {.points = {{0, 64}, {6, 62}, {8, 32}}, .sustain_start = 2, .sustain_end = 1},
       3,
       6,
       false,
       0,
       0},
  };
  for (const EnvelopeCase& test : kCases) {
    SCOPED_TRACE(test.name);
    const Module module =
        Load(ItBuilder().Sample(1, kLooped).Instrument(1, {.volume = test.stored}).Build());
    const Envelope& envelope = module.instruments[0].volume;
    EXPECT_EQ(envelope.points, test.points);
    EXPECT_EQ(envelope.sustained, test.sustained);
    if (test.sustained) {
      EXPECT_EQ(envelope.sustain, test.sustain);
      EXPECT_EQ(envelope.sustain_end, test.sustain_end);
    }
    EXPECT_EQ(envelope.ticks[1], test.second_tick);
  }
}

struct Refusal {
  const char* name;
  size_t keep_bytes;  // of the built file
  size_t damage_at;   // a byte set to 0xFF, or SIZE_MAX for none
  std::vector<int> orders;
};

TEST(Impulse, RefusesWhatCannotPlay) {
  // The built file: header, three orders, instrument, sample and pattern offsets at 0xC3.
  const Refusal kRefusals[] = {
      {"HeaderCutShort", 0xBF, SIZE_MAX, {0, 255, 0}},
      {"OffsetsCutShort", 0xC3 + 6, SIZE_MAX, {0, 255, 0}},
      {"InstrumentOutside", SIZE_MAX, 0xC3 + 3, {0, 255, 0}},
      {"SampleHeaderOutside", SIZE_MAX, 0xC3 + 4 + 3, {0, 255, 0}},
      {"PatternOutside", SIZE_MAX, 0xC3 + 8 + 3, {0, 255, 0}},
      {"OnlyPassedOverOrders", SIZE_MAX, SIZE_MAX, {254, 254, 255}},
      {"EndsAtOnce", SIZE_MAX, SIZE_MAX, {255, 0, 0}},
  };
  for (const Refusal& refusal : kRefusals) {
    SCOPED_TRACE(refusal.name);
    std::vector<uint8_t> file = ItBuilder()
                                    .Sample(1, kLooped)
                                    .Instrument(1, {})
                                    .Orders(refusal.orders)
                                    .Note(0, 0, 0, ItCell{kItC5, 1})
                                    .Build();
    if (refusal.keep_bytes < file.size()) file.resize(refusal.keep_bytes);
    if (refusal.damage_at != SIZE_MAX) file[refusal.damage_at] = 0xFF;
    Player player;
    EXPECT_EQ(player.Load(file.data(), file.size()), LoadError::kTruncated);
    EXPECT_FALSE(player.Loaded());
  }
}

// A pattern whose packed bytes run past the file is refused; a sample cut short keeps what the
// file holds.
TEST(Impulse, CutFilesAreRefusedOrKeepWhatTheyHold) {
  const std::vector<uint8_t> whole =
      ItBuilder().Sample(1, {.length = 1000}).Note(0, 0, 0, ItCell{kItC5, 1}).Build();
  std::vector<uint8_t> cut = whole;
  cut.resize(whole.size() - 400);
  EXPECT_EQ(Load(cut).samples[0].length, 600u);

  const std::vector<uint8_t> no_sample = ItBuilder().Note(0, 0, 0, ItCell{kItC5, 1}).Build();
  cut = no_sample;
  cut.resize(no_sample.size() - 1);
  Module module;
  EXPECT_EQ(ParseModule(cut.data(), cut.size(), &module), LoadError::kTruncated);
}

// Where each sample header of a built file starts.
std::vector<size_t> SampleHeaders(const std::vector<uint8_t>& file) {
  std::vector<size_t> headers;
  for (size_t at = 0; at + 4 <= file.size(); ++at) {
    if (std::equal(file.begin() + at, file.begin() + at + 4, "IMPS")) headers.push_back(at);
  }
  return headers;
}

// A sample header may claim up to 2^32 - 1 frames: a sample keeps no more than its bytes can
// give (one frame a byte plain, eight compressed, at a bit a frame), and samples that all name
// the same bytes are refused once together they claim more than any file of that size could
// hold, so that no header makes the loader ask for far more memory than the file is worth.
TEST(Impulse, ClaimedLengthsAreHeldToWhatTheFileHolds) {
  for (const auto& [packing, per_byte] :
       {std::pair{ItPacking::kPlain, 1}, {ItPacking::kCompressed, 8}}) {
    std::vector<uint8_t> file = ItBuilder().Sample(1, {.length = 1000, .packing = packing}).Build();
    const size_t header = SampleHeaders(file).at(0);
    PutLong(file, header + 0x30, -1);
    const size_t data_at = file[header + 0x48] | file[header + 0x49] << 8;
    const Module module = Load(file);
    EXPECT_EQ(module.samples[0].length, per_byte * (file.size() - data_at)) << per_byte;
  }

  ItBuilder shared;
  for (int number = 1; number <= kMaxSamples; ++number) {
    shared.Sample(number, {.length = 1000, .packing = ItPacking::kCompressed});
  }
  std::vector<uint8_t> file = shared.Build();
  const std::vector<size_t> headers = SampleHeaders(file);
  ASSERT_EQ(headers.size(), size_t{kMaxSamples});
  for (size_t header : headers) {
    PutLong(file, header + 0x30, -1);
    std::copy_n(file.begin() + headers[0] + 0x48, 4, file.begin() + header + 0x48);
  }
  Module module;
  EXPECT_EQ(ParseModule(file.data(), file.size(), &module), LoadError::kTruncated);
  // Sharing bytes is no fault in itself: claiming what they can give, the samples load.
  for (size_t header : headers) PutLong(file, header + 0x30, 1000);
  EXPECT_EQ(ParseModule(file.data(), file.size(), &module), LoadError::kNone);
}

struct VolumeCase {
  const char* name;
  int global_volume;
  int channel_volume;
  std::vector<ItCell> rows;  // on the first channel, from row 0
  std::vector<int> volumes;  // the voice's volume after each row
};

// Sample volume 40 at speed 4: a slide acts on three ticks of a row.
const VolumeCase kVolumeCases[] = {
    {"SlideDown", 128, 64, {{kItC5, 1, -1, 'D', 0x03}}, {31}},
    // Each effect remembers its own parameter: D00 after E05 slides by D's last one.
    {"OwnMemories",
     128,
     64,
     {{kItC5, 1, -1, 'D', 0x02}, {-1, 0, -1, 'E', 0x05}, {-1, 0, -1, 'D', 0x00}},
     {34, 34, 28}},
    {"GlobalVolumeOf128", 64, 64, {{kItC5, 1, -1, 0, 0}}, {20}},
    {"GlobalVolumeEffect", 128, 64, {{kItC5, 1, -1, 'V', 0x40}, {-1, 0, -1, 'V', 0x81}}, {20, 20}},
    {"GlobalVolumeSlide", 128, 64, {{kItC5, 1, -1, 'V', 0x40}, {-1, 0, -1, 'W', 0x02}}, {20, 18}},
    {"ChannelVolume", 128, 32, {{kItC5, 1, -1, 0, 0}, {-1, 0, -1, 'M', 0x10}}, {20, 10}},
    {"ChannelVolumeSlide", 128, 32, {{kItC5, 1, -1, 'N', 0x20}}, {23}},
    {"SampleGlobalVolume", 128, 64, {{kItC5, 2, -1, 0, 0}}, {20}},
    {"VolumeColumn", 128, 64, {{kItC5, 1, 12, 0, 0}}, {12}},
    // Fine slides act once, on the row's first tick; slides on the others, sharing a memory.
    {"VolumeColumnSlides",
     128,
     64,
     {{kItC5, 1, 65 + 4, 0, 0}, {-1, 0, 95 + 2, 0, 0}, {-1, 0, 95, 0, 0}},
     {44, 38, 32}},
};

TEST(Impulse, EachRowLeavesTheExpectedVolume) {
  for (const VolumeCase& test : kVolumeCases) {
    SCOPED_TRACE(test.name);
    ItBuilder builder;
    builder.Speed(4)
        .GlobalVolume(test.global_volume)
        .Channel(0, 32, test.channel_volume)
        .Sample(1, kLooped)
        .Sample(2, {.length = 2000, .volume = 40, .global_volume = 32, .loop_end = 2000});
    for (size_t row = 0; row < test.rows.size(); ++row) {
      builder.Note(0, static_cast<int>(row), 0, test.rows[row]);
    }
    EXPECT_EQ(VolumesAfterRows(builder.Build(), static_cast<int>(test.volumes.size()), 4),
              test.volumes);
  }
}

// Where a note sounds: the channel's place, the sample's own, then the volume column's or Xxx.
TEST(Impulse, PlacesFollowTheSampleAndTheCommands) {
  struct PlaceCase {
    const char* name;
    int sample_panning;  // -1: the sample sets none
    ItCell cell;
    bool left, right;  // which sides sound
  };
  const PlaceCase kCases[] = {
      {"Channel", -1, {kItC5, 1}, true, false},
      {"Sample", 64, {kItC5, 1}, false, true},
      {"VolumeColumn", -1, {kItC5, 1, 128 + 64}, false, true},
      {"Effect", 64, {kItC5, 1, -1, 'X', 0x00}, true, false},
  };
  for (const PlaceCase& test : kCases) {
    SCOPED_TRACE(test.name);
    ItSample sample = kLooped;
    sample.panning = test.sample_panning;
    const std::vector<uint8_t> file =
        ItBuilder().Channel(0, 0, 64).Sample(1, sample).Note(0, 0, 0, test.cell).Build();
    EXPECT_EQ(SoundingSides(file), std::make_pair(test.left, test.right));
  }
}

// Cxx names its row as a number, not in decimal digits, and patterns may be longer than 64 rows.
TEST(Impulse, BreaksNameTheirRowDirectly) {
  const std::vector<uint8_t> file = ItBuilder()
                                        .Speed(4)
                                        .Sample(1, kLooped)
                                        .Orders({0, 1, 255})
                                        .Rows(1, 100)
                                        .Note(0, 0, 0, ItCell{kItC5, 1, -1, 'C', 0x50})
                                        .Build();
  Player player;
  ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  AfterTicks(player, 4);
  player.Render(nullptr, 1);
  EXPECT_EQ(player.GetPosition().order, 1);
  EXPECT_EQ(player.GetPosition().row, 0x50);
}

// What a player tells of an IT song, as of every other format: its orders and length, positions
// set and refused, the rows it reports as they play and the song's end.
TEST(Impulse, LengthPositionsAndRowsAsEveryFormat) {
  const std::vector<uint8_t> file = ItBuilder()
                                        .Speed(4)
                                        .Sample(1, kLooped)
                                        .Orders({0, 254, 1, 255})
                                        .Rows(1, 100)
                                        .Note(0, 0, 0, ItCell{kItC5, 1})
                                        .Build();
  Player player;
  ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  EXPECT_EQ(player.OrderCount(), 3);
  // 64 and 100 rows of four ticks, each tick 882 frames at tempo 125.
  EXPECT_EQ(player.LengthInFrames(), (64u + 100u) * 4u * 882u);
  EXPECT_TRUE(player.SetPosition(Position{2, 99}));
  EXPECT_FALSE(player.SetPosition(Position{2, 100}));
  EXPECT_FALSE(player.SetPosition(Position{3, 0}));

  struct Heard {
    std::vector<std::pair<int, int>> rows;
    bool ended = false;
  } heard;
  player.SetRowListener(
      [](void* user, Position position, bool ended) {
        auto* seen = static_cast<Heard*>(user);
        if (ended) {
          seen->ended = true;
        } else {
          seen->rows.emplace_back(position.order, position.row);
        }
      },
      &heard);
  ASSERT_TRUE(player.SetPosition(Position{2, 98}));
  player.Render(nullptr, 3 * 4 * 882);
  EXPECT_EQ(heard.rows, (std::vector<std::pair<int, int>>{{2, 98}, {2, 99}}));
  EXPECT_TRUE(heard.ended);
  EXPECT_TRUE(player.Ended());
}

// Built songs, each around one kind of jump in time, against libopenmpt's course through them.
TEST(Impulse, CoursesMatchTheReference) {
  struct CourseCase {
    const char* name;
    std::vector<int> orders;
    std::vector<std::tuple<int, int, int, ItCell>> cells;  // pattern, row, channel, cell
  };
  const CourseCase kCourses[] = {
      {"PassedOverOrders", {0, 254, 254, 1, 255, 0}, {}},
      {"SpeedAndTempo",
       {0, 1},
       {{0, 0, 1, {-1, 0, -1, 'A', 3}},
        {0, 8, 1, {-1, 0, -1, 'T', 200}},
        {1, 4, 2, {-1, 0, -1, 'T', 0x14}}}},
      {"BreakToRow",
       {0, 1, 2},
       {{0, 10, 0, {-1, 0, -1, 'C', 0x32}}, {1, 40, 3, {-1, 0, -1, 'C', 5}}}},
      {"JumpBackEndsSong", {0, 1, 2}, {{2, 20, 1, {-1, 0, -1, 'B', 1}}}},
  };
  for (const CourseCase& course : kCourses) {
    SCOPED_TRACE(course.name);
    ItBuilder builder;
    builder.Sample(1, kLooped).Orders(course.orders).Note(0, 0, 0, ItCell{kItC5, 1});
    for (const auto& [pattern, row, channel, cell] : course.cells) {
      builder.Note(pattern, row, channel, cell);
    }
    ExpectTimingMatchesReference(builder.Build(), 600, true);
  }
}

}  // namespace
}  // namespace velquor::music::testing
