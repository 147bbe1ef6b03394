// Scream Tracker 3 modules built in code: what the loader reads from the header, how notes are
// tuned, the effects' shared memory and the header's flags, tick by tick; and the song's course
// against libopenmpt for each kind of jump in time.
#include <gtest/gtest.h>

#include <algorithm>

#include "file_bytes.h"
#include "load_module.h"
#include "module.h"
#include "play_ticks.h"
#include "player.h"
#include "row_trace.h"
#include "s3m_builder.h"

namespace velquor::music::testing {
namespace {

constexpr S3mSample kLooped{.length = 2000, .volume = 40, .loop_start = 0, .loop_end = 2000};

TEST(Scream, ReadsTheHeader) {
  const std::vector<uint8_t> file = S3mBuilder()
                                        .Title("twenty-eight characters long")
                                        .Channels(3)
                                        .Speed(4)
                                        .Tempo(150)
                                        .Sample(1, kLooped)
                                        .Orders({254, 0, 254, 1, 255, 0})
                                        .Build();
  Module module;
  ASSERT_EQ(ParseModule(file.data(), file.size(), &module), LoadError::kNone);
  EXPECT_STREQ(module.title, "twenty-eight characters long");
  EXPECT_EQ(module.channel_count, 3);
  EXPECT_EQ(module.order_count, 4);  // up to the "---"
  EXPECT_EQ(module.pattern_count, 2);
  // Left at 3 of 15, right at 12 of 15.
  EXPECT_EQ(module.panning[0], 3 * kPanRight / 15);
  EXPECT_EQ(module.panning[1], 12 * kPanRight / 15);
  EXPECT_EQ(module.samples[0].volume, 40);
  Player player;
  ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  player.Render(nullptr, 1);
  // The first "+++" is passed over.
  EXPECT_EQ(player.GetPosition().order, 1);
  EXPECT_EQ(player.Ticks().speed, 4);
  EXPECT_EQ(player.Ticks().tempo, 150);
}

struct Refusal {
  const char* name;
  size_t keep_bytes;
  int channels;
  std::vector<int> orders;
};

TEST(Scream, RefusesWhatCannotPlay) {
  const Refusal kRefusals[] = {
      {"HeaderCutShort", 0x50, 4, {0}},      {"PointersCutShort", 0x63, 4, {0}},
      {"NoPcmChannel", SIZE_MAX, 0, {0}},    {"OnlyPassedOverOrders", SIZE_MAX, 4, {254, 254}},
      {"EndsAtOnce", SIZE_MAX, 4, {255, 0}},
  };
  for (const Refusal& refusal : kRefusals) {
    SCOPED_TRACE(refusal.name);
    std::vector<uint8_t> file =
        S3mBuilder().Channels(refusal.channels).Sample(1, kLooped).Orders(refusal.orders).Build();
    if (refusal.keep_bytes < file.size()) file.resize(refusal.keep_bytes);
    Player player;
    EXPECT_EQ(player.Load(file.data(), file.size()), LoadError::kTruncated);
    EXPECT_FALSE(player.Loaded());
  }
}

// ModPlug's 4-bit packing unpacks to the frames the plain sample holds. A file cut inside the
// packed frames keeps those before the cut; one cut inside the table of steps keeps none.
TEST(Scream, PackedSamplesUnpackToThePlainFrames) {
  constexpr S3mSample kPlain{.length = 251};
  S3mSample packed = kPlain;
  packed.packed = true;
  const Module plain = Load(S3mBuilder().Sample(1, kPlain).Build());
  const std::vector<uint8_t> file = S3mBuilder().Sample(1, packed).Build();
  const size_t steps_at = file.size() - 16 - (kPlain.length + 1) / 2;  // the last thing stored
  const struct {
    size_t keep;
    uint32_t frames;
  } kCuts[] = {{file.size(), 251}, {steps_at + 16 + 40, 80}, {steps_at + 10, 0}};
  for (const auto& cut : kCuts) {
    SCOPED_TRACE(cut.keep);
    const Module module = Load(std::vector<uint8_t>(file.begin(), file.begin() + cut.keep));
    ASSERT_EQ(module.samples[0].length, cut.frames);
    for (uint32_t i = 0; i < cut.frames; ++i) {
      ASSERT_EQ(module.wide_sample_memory[module.samples[0].start + i],
                plain.wide_sample_memory[plain.samples[0].start + i])
          << "frame " << i;
    }
  }
}

// A sample header may claim up to 2^32 - 1 frames from any paragraph of the file: one sample
// keeps what the bytes from there on give, but samples that all name the same bytes are refused
// once together they claim more than a file of that size could hold, so that no header makes the
// loader ask for far more memory than the file is worth.
TEST(Scream, ClaimedLengthsAreHeldToWhatTheFileHolds) {
  for (const bool packed : {false, true}) {
    SCOPED_TRACE(packed);
    S3mBuilder builder;
    for (int number = 1; number <= kMaxSamples; ++number) {
      builder.Sample(number, S3mSample{.length = 100, .packed = packed});
    }
    std::vector<uint8_t> file = builder.Build();
    std::vector<size_t> headers;
    for (size_t at = 0x4C; at + 4 <= file.size(); ++at) {
      if (std::equal(file.begin() + at, file.begin() + at + 4, "SCRS"))
        headers.push_back(at - 0x4C);
    }
    ASSERT_EQ(headers.size(), size_t{kMaxSamples});
    PutLong(file, headers[0] + 16, -1);
    const size_t data_at = 16 * (file[headers[0] + 14] | file[headers[0] + 15] << 8);
    EXPECT_EQ(Load(file).samples[0].length,
              (packed ? 2 : 1) * (file.size() - data_at - (packed ? 16 : 0)));
    for (size_t header : headers) {
      file[header + 13] = 0;
      PutWord(file, header + 14, 0x60 / 16);  // the order list's paragraph
      PutLong(file, header + 16, -1);
    }
    Module module;
    EXPECT_EQ(ParseModule(file.data(), file.size(), &module), LoadError::kTruncated);
  }
}

// C-4 plays at the sample's own C-4 frequency: period 1712 for 8363 Hz, half for twice that.
TEST(Scream, NotesFollowTheSamplesTuning) {
  for (const auto& [middle_c, period] : {std::pair{8363, 1712}, {16726, 856}}) {
    S3mSample sample = kLooped;
    sample.middle_c = middle_c;
    sample.sixteen_bit = middle_c > 10000;
    const std::vector<uint8_t> file =
        S3mBuilder().Sample(1, sample).Note(0, 0, 0, S3mCell{kS3mC4, 1}).Build();
    Player player;
    ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
    std::vector<int16_t> out(2 * 2000);
    ASSERT_EQ(player.Render(out.data(), 2000), 2000u);
    EXPECT_EQ(player.Channel(0).period, period);
    EXPECT_EQ(player.Channel(0).sample, 1);
    EXPECT_GT(player.Channel(0).position, 0u);
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](int16_t v) { return v != 0; }));
  }
}

// The tracker holds the channel's own period at 32767: slid down past it and then up again, the
// pitch rises from 32767 at once rather than first climbing back from beyond it. C-3 of a sample
// tuned to 1024 Hz is period 27963; E80 adds 512 on each of five ticks, F40 takes off 256.
TEST(Scream, PeriodsSlidPastTheHighestAreHeldThere) {
  S3mSample sample = kLooped;
  sample.middle_c = 1024;
  const std::vector<uint8_t> file = S3mBuilder()
                                        .Sample(1, sample)
                                        .Note(0, 0, 0, S3mCell{kS3mC4 - 12, 1, -1, 'E', 0x80})
                                        .Note(0, 1, 0, S3mCell{0, 0, -1, 'E', 0})
                                        .Note(0, 2, 0, S3mCell{0, 0, -1, 'E', 0})
                                        .Note(0, 3, 0, S3mCell{0, 0, -1, 'F', 0x40})
                                        .Build();
  Player player;
  ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  std::vector<int> periods;
  for (int row = 0; row < 4; ++row) periods.push_back(AfterTicks(player, 6).period);
  EXPECT_EQ(periods, (std::vector<int>{27963 + 2560, 32767, 32767, 32767 - 1280}));
}

// A loop of one or two frames sounds, as in the tracker: it is laid out again until it is longer
// than the mixer's silent blocks, the same frames over and over.
TEST(Scream, LoopsOfTwoFramesSound) {
  const std::vector<uint8_t> file =
      S3mBuilder()
          .Sample(1, S3mSample{.length = 2, .loop_start = 0, .loop_end = 2})
          .Note(0, 0, 0, S3mCell{kS3mC4, 1})
          .Build();
  const Module module = Load(file);
  ASSERT_EQ(module.samples[0].loop_length, 4u);
  const int16_t* frames = module.wide_sample_memory.get() + module.samples[0].start;
  EXPECT_EQ(std::vector<int16_t>(frames, frames + 4),
            (std::vector<int16_t>{-50 * 256, -49 * 256, -50 * 256, -49 * 256}));
  EXPECT_TRUE(SoundsLate(file));
}

struct VolumeCase {
  const char* name;
  int flags;
  int global_volume;
  std::vector<S3mCell> rows;  // on the first channel, from row 0
  std::vector<int> volumes;   // the channel's volume after each row
};

void PrintTo(const VolumeCase& volume, std::ostream* out) {
  *out << volume.name;
}

class Volumes : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(Volumes, EachRowLeavesTheExpectedVolume) {
  const VolumeCase& test = GetParam();
  S3mBuilder builder;
  builder.Speed(4).Flags(test.flags).GlobalVolume(test.global_volume).Sample(1, kLooped);
  for (size_t row = 0; row < test.rows.size(); ++row) {
    builder.Note(0, static_cast<int>(row), 0, test.rows[row]);
  }
  EXPECT_EQ(VolumesAfterRows(builder.Build(), static_cast<int>(test.volumes.size()), 4),
            test.volumes);
}

// Sample volume 40 at speed 4: a slide acts on three ticks of a row, or four with fast slides.
const VolumeCase kVolumeCases[] = {
    {"SlideDown", 0, 64, {{kS3mC4, 1, -1, 'D', 0x03}}, {31}},
    {"FastSlidesOnEveryTick", 0x40, 64, {{kS3mC4, 1, -1, 'D', 0x03}}, {28}},
    {"FineSlidesOnce", 0, 64, {{kS3mC4, 1, -1, 'D', 0x3F}, {0, 0, -1, 'D', 0xF2}}, {43, 41}},
    // D00 takes back the last parameter given, even beside no effect.
    {"SharedMemory",
     0,
     64,
     {{kS3mC4, 1, -1, 'D', 0x03}, {0, 0, -1, 0, 0x20}, {0, 0, -1, 'D', 0x00}},
     {31, 31, 37}},
    // D0F and DF0 slide by 15 on every tick, the first too.
    {"WholeSlideOnTheFirstTickToo", 0, 64, {{kS3mC4, 1, 63, 'D', 0x0F}}, {3}},
    // Kxy and Lxy slide on no first tick: their fine slides do nothing.
    {"CombinedSlidesNeverFine",
     0,
     64,
     {{kS3mC4, 1, -1, 'K', 0xF1}, {0, 0, -1, 'L', 0x2F}},
     {40, 40}},
    {"VolumeColumn", 0, 64, {{kS3mC4, 1, 12, 0, 0}}, {12}},
    {"GlobalVolumeScales", 0, 32, {{kS3mC4, 1, -1, 0, 0}}, {20}},
    {"GlobalVolumeEffect", 0, 64, {{kS3mC4, 1, -1, 'V', 16}}, {10}},
    {"NoteCutAtTick", 0, 64, {{kS3mC4, 1, -1, 'S', 0xC2}}, {0}},
};

INSTANTIATE_TEST_SUITE_P(Scream, Volumes, ::testing::ValuesIn(kVolumeCases),
                         [](const ::testing::TestParamInfo<VolumeCase>& info) {
                           return std::string(info.param.name);
                         });

std::vector<int16_t> Rendered(const std::vector<uint8_t>& file, size_t frames) {
  Player player;
  EXPECT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  std::vector<int16_t> out(2 * frames);
  player.Render(out.data(), frames);
  return out;
}

// A vibrato's nibble given as 0 keeps that nibble of the vibrato before: H82 then H08 vibrates
// as H82 then H88, whatever the shared memory holds.
TEST(Scream, VibratoKeepsEachNibble) {
  const auto song = [](int second) {
    return S3mBuilder()
        .Speed(4)
        .Sample(1, kLooped)
        .Note(0, 0, 0, S3mCell{kS3mC4, 1, -1, 'H', 0x82})
        .Note(0, 1, 0, S3mCell{0, 0, -1, 'D', 0x33})
        .Note(0, 2, 0, S3mCell{0, 0, -1, 'H', second})
        .Build();
  };
  EXPECT_EQ(Rendered(song(0x08), 4 * 3528), Rendered(song(0x88), 4 * 3528));
  EXPECT_NE(Rendered(song(0x08), 4 * 3528), Rendered(song(0x38), 4 * 3528));
}

// Each repeat of a delayed row starts with a first tick of its own: a fine slide acts on each.
TEST(Scream, FineSlidesActOnEachRepeatOfADelayedRow) {
  const std::vector<uint8_t> file = S3mBuilder()
                                        .Speed(4)
                                        .Sample(1, kLooped)
                                        .Note(0, 0, 0, S3mCell{kS3mC4, 1, -1, 'D', 0x2F})
                                        .Note(0, 0, 1, S3mCell{0, 0, -1, 'S', 0xE2})
                                        .Build();
  Player player;
  ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  EXPECT_EQ(AfterTicks(player, 3 * 4).volume, 40 + 3 * 2);
}

struct OffsetCase {
  const char* name;
  S3mSample sample;
  std::vector<S3mCell> rows;  // on the first channel, from row 0
  std::vector<int> starts;    // the frame each row's note starts at; -1: the note stops
};

// Where each row's note starts in its sample: Oxx's units are 256 frames.
TEST(Scream, NotesStartAtTheOffsetTheChannelKeeps) {
  constexpr S3mSample kOnce{.length = 2000, .volume = 40};
  const OffsetCase kCases[] = {
      {"Offset", kLooped, {{kS3mC4, 1, -1, 'O', 2}}, {512}},
      // A note without a sample number starts at the last offset, never at the sum of two.
      {"KeptWithoutSampleNumber",
       kLooped,
       {{kS3mC4, 1, -1, 'O', 2}, {kS3mC4}, {kS3mC4, 0, -1, 'O', 3}, {kS3mC4, 0, -1, 'O', 0}},
       {512, 512, 768, 768}},
      {"ForgottenWithSampleNumber",
       kLooped,
       {{kS3mC4, 1, -1, 'O', 2}, {kS3mC4, 1}, {kS3mC4}},
       {512, 0, 0}},
      // Past a loop's end the note goes on round the loop; past the end of a sample without
      // one it stops.
      {"WrapsIntoTheLoop",
       S3mSample{.length = 2000, .loop_start = 1000, .loop_end = 1500},
       {{kS3mC4, 1, -1, 'O', 8}},
       {1000 + (2048 - 1000) % 500}},
      {"StopsPastTheEnd", kOnce, {{kS3mC4, 1, -1, 'O', 8}}, {-1}},
  };
  constexpr size_t kRowFrames = 4 * 882;  // speed 4 at tempo 125
  for (const OffsetCase& test : kCases) {
    SCOPED_TRACE(test.name);
    S3mBuilder builder;
    builder.Speed(4).Sample(1, test.sample);
    for (size_t row = 0; row < test.rows.size(); ++row) {
      builder.Note(0, static_cast<int>(row), 0, test.rows[row]);
    }
    const std::vector<uint8_t> file = builder.Build();
    Player player;
    ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
    player.Render(nullptr, 1);
    for (size_t row = 0; row < test.starts.size(); ++row) {
      const ChannelState channel = player.Channel(0);
      if (test.starts[row] < 0) {
        EXPECT_EQ(channel.sample, 0) << "row " << row;
      } else {
        EXPECT_EQ(channel.sample, 1) << "row " << row;
        EXPECT_EQ(channel.position, static_cast<uint32_t>(test.starts[row])) << "row " << row;
      }
      player.Render(nullptr, kRowFrames);
    }
  }
}

// Built songs, each around one kind of jump in time, against libopenmpt's course through them.
struct CourseCase {
  const char* name;
  std::vector<int> orders;
  std::vector<std::tuple<int, int, int, S3mCell>> cells;  // pattern, row, channel, cell
};

void PrintTo(const CourseCase& course, std::ostream* out) {
  *out << course.name;
}

class Courses : public ::testing::TestWithParam<CourseCase> {};

TEST_P(Courses, LengthAndRowsMatchReference) {
  S3mBuilder builder;
  builder.Sample(1, kLooped).Orders(GetParam().orders);
  builder.Note(0, 0, 0, S3mCell{kS3mC4, 1});
  for (const auto& [pattern, row, channel, cell] : GetParam().cells) {
    builder.Note(pattern, row, channel, cell);
  }
  ExpectTimingMatchesReference(builder.Build(), 600, true);
}

const CourseCase kCourses[] = {
    {"PassedOverOrders", {0, 254, 254, 1, 255, 0}, {}},
    {"SpeedAndTempo",
     {0, 1},
     {{0, 0, 1, {0, 0, -1, 'A', 3}},
      {0, 8, 1, {0, 0, -1, 'T', 200}},
      {1, 4, 2, {0, 0, -1, 'T', 40}}}},
    {"BreakToRow",
     {0, 1, 2},
     {{0, 10, 0, {0, 0, -1, 'C', 0x32}}, {1, 40, 3, {0, 0, -1, 'C', 0x05}}}},
    {"JumpBackEndsSong", {0, 1, 2}, {{2, 20, 1, {0, 0, -1, 'B', 1}}}},
    {"PatternLoop", {0, 1}, {{0, 4, 0, {0, 0, -1, 'S', 0xB0}}, {0, 9, 0, {0, 0, -1, 'S', 0xB3}}}},
    // A new pattern puts the loop's start back at its first row.
    {"LoopStartForgottenAtNewPattern",
     {0, 1},
     {{0, 4, 0, {0, 0, -1, 'S', 0xB0}}, {1, 9, 0, {0, 0, -1, 'S', 0xB2}}}},
    {"RowDelay", {0, 1}, {{0, 2, 0, {0, 0, -1, 'S', 0xE3}}, {1, 0, 3, {0, 0, -1, 'S', 0xE1}}}},
    // SE0 delays nothing, and leaves a row delay to its right to count.
    {"ZeroRowDelayDoesNotCount",
     {0},
     {{0, 2, 0, {0, 0, -1, 'S', 0xE0}}, {0, 2, 1, {0, 0, -1, 'S', 0xE2}}}},
    {"FirstRowDelayCounts",
     {0},
     {{0, 2, 0, {0, 0, -1, 'S', 0xE1}}, {0, 2, 1, {0, 0, -1, 'S', 0xE5}}}},
};

INSTANTIATE_TEST_SUITE_P(Scream, Courses, ::testing::ValuesIn(kCourses),
                         [](const ::testing::TestParamInfo<CourseCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace velquor::music::testing
