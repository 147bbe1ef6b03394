// The loader against files that are broken, cut short or strange: what it refuses, with which
// error, and what it repairs the way trackers played it.
#include <gtest/gtest.h>

#include <cstring>

#include "module.h"
#include "module_builder.h"
#include "player.h"
#include "row_trace.h"

namespace velquor::music::testing {
namespace {

// The good file that several tests break or read back: one sample whose loop, 200 to 600, lies
// inside its 1000 bytes, and one note that plays it.
std::vector<uint8_t> OnePatternModule() {
  return ModuleBuilder()
      .Title("loader")
      .Sample(1, SampleSetup{.length = 1000, .volume = 40, .loop_start = 200, .loop_length = 400})
      .Note(0, 0, 0, NoteEntry{kC2, 1, 0, 0})
      .Build();
}

struct RefusalCase {
  const char* name;
  size_t keep_bytes;      // the file cut to this many bytes (SIZE_MAX: whole)
  const char* signature;  // written over the signature, or nullptr
  LoadError expected;
};

// GoogleTest finds this by argument type and prints the case's name in a failure instead of its
// raw bytes.
void PrintTo(const RefusalCase& refusal, std::ostream* out) {
  *out << refusal.name;
}

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, RefusedWithTheRightErrorAndNothingLoaded) {
  std::vector<uint8_t> file = OnePatternModule();
  // The signature is patched before the file is cut, while byte 1080 is sure to exist. Four bytes
  // are copied whatever they are, because one case writes zeros, which would end a C string.
  if (GetParam().signature != nullptr) std::memcpy(&file[1080], GetParam().signature, 4);
  if (GetParam().keep_bytes < file.size()) file.resize(GetParam().keep_bytes);
  Player player;
  EXPECT_EQ(player.Load(file.data(), file.size()), GetParam().expected);
  EXPECT_FALSE(player.Loaded());
  EXPECT_EQ(player.Render(nullptr, 100), 0u);
  EXPECT_STREQ(player.Name(), "");
}

// The header is 1084 bytes and ends with the signature, so 1083 bytes leave the format unknown,
// while 1084 give a known format with its pattern missing. A four-channel pattern takes 64 * 4 * 4
// = 1024 bytes, so 1023 is one short.
const RefusalCase kRefusals[] = {
    {"Empty", 0, nullptr, LoadError::kUnknownFormat},
    {"ShorterThanTheHeader", 1083, nullptr, LoadError::kUnknownFormat},
    {"UnknownSignature", SIZE_MAX, "XXXX", LoadError::kUnknownFormat},
    {"MoreChannelsThanAnyTracker", SIZE_MAX, "33CH", LoadError::kUnknownFormat},
    {"FifteenSampleLayout", SIZE_MAX, "\0\0\0\0", LoadError::kUnknownFormat},
    {"HeaderOnly", 1084, nullptr, LoadError::kTruncated},
    {"PatternCutShort", 1084 + 1023, nullptr, LoadError::kTruncated},
};

INSTANTIATE_TEST_SUITE_P(Loader, Refusals, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) {
                           // This becomes part of the test's name, so case names must be unique
                           // and made of letters and digits.
                           return std::string(info.param.name);
                         });

TEST(Loader, NullDataIsRefused) {
  Player player;
  // The size given would hold a header, so the null pointer itself has to be what is refused.
  EXPECT_EQ(player.Load(nullptr, 5000), LoadError::kUnknownFormat);
}

TEST(Loader, AcceptsEveryFourChannelSignature) {
  for (const char* signature : {"M.K.", "M!K!", "FLT4", "4CHN"}) {
    std::vector<uint8_t> file = ModuleBuilder().Signature(signature).Build();
    Player player;
    EXPECT_EQ(player.Load(file.data(), file.size()), LoadError::kNone) << signature;
  }
}

struct ChannelSignature {
  const char* signature;
  int channels;
};

// Each layout with more channels plays a note in its last channel; the channels sit left, right,
// right, left as on the Amiga, over and over.
TEST(Loader, SignaturesSayHowManyChannels) {
  const ChannelSignature kLayouts[] = {{"2CHN", 2},  {"6CHN", 6},  {"8CHN", 8},
                                       {"10CH", 10}, {"16CN", 16}, {"32CH", 32},
                                       {"CD81", 8},  {"OKTA", 8},  {"OCTA", 8}};
  for (const ChannelSignature& layout : kLayouts) {
    SCOPED_TRACE(layout.signature);
    const std::vector<uint8_t> file =
        ModuleBuilder()
            .Signature(layout.signature)
            .Channels(layout.channels)
            .Sample(1, SampleSetup{.length = 1000, .loop_start = 0, .loop_length = 1000})
            .Note(0, 0, layout.channels - 1, NoteEntry{kC2, 1, 0, 0})
            .Build();
    Module module;
    ASSERT_EQ(ParseModule(file.data(), file.size(), &module), LoadError::kNone);
    ASSERT_EQ(module.channel_count, layout.channels);
    for (int channel = 0; channel < layout.channels; ++channel) {
      const bool left = channel % 4 == 0 || channel % 4 == 3;
      EXPECT_EQ(module.panning[channel], left ? kPanLeft : kPanRight) << channel;
    }
    Player player;
    ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
    // A hundred frames are enough to start row 0. The note showing up in the last channel means
    // the row was read at its full width, and the channel after it must stay unused.
    player.Render(nullptr, 100);
    EXPECT_EQ(player.Channel(layout.channels - 1).sample, 1);
    EXPECT_EQ(player.Channel(layout.channels).sample, 0);
  }
}

// Startrekker's eight channels: two four-channel halves per pattern, orders counting halves.
TEST(Loader, SplitEightChannelPatternsJoinTheirHalves) {
  // Order 2 counts halves, so it becomes pattern 2 / 2 = 1. Half 3 is the second half of that
  // pattern, which moves its channel 2 to 2 + 4 = 6. Halves 0 to 3 make two patterns.
  const std::vector<uint8_t> file =
      ModuleBuilder()
          .Signature("FLT8")
          .Orders({2})
          .Sample(1, SampleSetup{.length = 1000, .loop_start = 0, .loop_length = 1000})
          .Note(3, 5, 2, NoteEntry{kC2, 1, 0, 0})
          .Build();
  Module module;
  ASSERT_EQ(ParseModule(file.data(), file.size(), &module), LoadError::kNone);
  EXPECT_EQ(module.channel_count, 8);
  EXPECT_EQ(module.orders[0], 1);
  EXPECT_EQ(module.pattern_count, 2);
  // The first argument is a position in the order list, so 0 leads to pattern 1 here.
  EXPECT_EQ(module.CellAt(0, 5, 6).sample, 1);
  EXPECT_EQ(module.CellAt(0, 5, 6).Period(), kC2);
  EXPECT_EQ(module.CellAt(0, 5, 2).sample, 0);
}

TEST(Loader, RefusalKeepsTheModuleLoadedBefore) {
  const std::vector<uint8_t> good = OnePatternModule();
  Player player;
  ASSERT_EQ(player.Load(good.data(), good.size()), LoadError::kNone);
  // Ten zero bytes are too short for a header, so this load fails, and the earlier song must still
  // be there with its name.
  const uint8_t junk[10] = {};
  EXPECT_EQ(player.Load(junk, sizeof junk), LoadError::kUnknownFormat);
  EXPECT_TRUE(player.Loaded());
  EXPECT_STREQ(player.Name(), "loader");
}

TEST(Loader, ReadsTheHeader) {
  const std::vector<uint8_t> file = OnePatternModule();
  Module module;
  ASSERT_EQ(ParseModule(file.data(), file.size(), &module), LoadError::kNone);
  EXPECT_STREQ(module.title, "loader");
  EXPECT_EQ(module.order_count, 1);
  EXPECT_EQ(module.pattern_count, 1);
  EXPECT_EQ(module.samples[0].length, 1000u);
  EXPECT_EQ(module.samples[0].loop_start, 200u);
  EXPECT_EQ(module.samples[0].loop_length, 400u);
  EXPECT_EQ(module.samples[0].volume, 40);
  const Cell cell = module.CellAt(0, 0, 0);
  EXPECT_EQ(cell.Period(), kC2);
  EXPECT_EQ(cell.sample, 1);
}

// Repairs: each changes one field of a good file and states what the loader makes of it.
struct RepairCase {
  const char* name;
  // What the file's header claims; `length` and the fields after it are what the loader must make
  // of it. A loop start of 0 with a length of 2 means no loop in this format.
  SampleSetup sample;
  size_t cut_sample_bytes;  // bytes of sample data cut off the end of the file
  uint32_t length, loop_start, loop_length;
  int volume, finetune;
};

void PrintTo(const RepairCase& repair, std::ostream* out) {
  *out << repair.name;
}

class Repairs : public ::testing::TestWithParam<RepairCase> {};

TEST_P(Repairs, OddSampleHeaderIsMadeSafeToPlay) {
  const RepairCase& repair = GetParam();
  std::vector<uint8_t> file = ModuleBuilder().Sample(1, repair.sample).Build();
  // The one sample's data ends the file, so cutting the tail shortens the data and leaves the
  // header's claims as they were.
  file.resize(file.size() - repair.cut_sample_bytes);
  Module module;
  ASSERT_EQ(ParseModule(file.data(), file.size(), &module), LoadError::kNone);
  const Sample& sample = module.samples[0];
  EXPECT_EQ(sample.length, repair.length);
  EXPECT_EQ(sample.loop_start, repair.loop_start);
  EXPECT_EQ(sample.loop_length, repair.loop_length);
  EXPECT_EQ(sample.volume, repair.volume);
  EXPECT_EQ(sample.finetune, repair.finetune);
  // Whatever was repaired, the sample must lie inside the memory that holds it, or playing it
  // would read past the end.
  EXPECT_LE(sample.start + sample.length, module.sample_memory_size);
}

// Cutting 601 of 1000 bytes leaves 399, rounded down to 398 because samples come in two-byte
// words. A loop from 800 for 600 is shortened to the 200 bytes left, but one starting past the
// end, at 1200 of 1000 or at 500 of 300, is dropped. Finetune keeps its low four bits: 0xF9 gives
// 9.
const RepairCase kRepairs[] = {
    {"VolumeAbove64", {.length = 100, .volume = 90}, 0, 100, 0, 2, 64, 0},
    {"FinetuneHighNibbleIgnored",
     {.length = 100, .volume = 10, .finetune = 0xF9},
     0,
     100,
     0,
     2,
     10,
     9},
    {"CutShortByTheEndOfFile", {.length = 1000, .volume = 64}, 600, 400, 0, 2, 64, 0},
    {"CutShortAtAnOddByte", {.length = 1000, .volume = 64}, 601, 398, 0, 2, 64, 0},
    {"LoopPastTheEnd",
     {.length = 1000, .volume = 64, .loop_start = 800, .loop_length = 600},
     0,
     1000,
     800,
     200,
     64,
     0},
    {"LoopStartingPastTheEnd",
     {.length = 1000, .volume = 64, .loop_start = 1200, .loop_length = 100},
     0,
     1000,
     0,
     2,
     64,
     0},
    {"LoopCutOffWithTheSample",
     {.length = 1000, .volume = 64, .loop_start = 500, .loop_length = 500},
     700,
     300,
     0,
     2,
     64,
     0},
};

INSTANTIATE_TEST_SUITE_P(Loader, Repairs, ::testing::ValuesIn(kRepairs),
                         [](const ::testing::TestParamInfo<RepairCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(Loader, SongLengthOutOfRangeIsClamped) {
  // The order table has 128 entries, which sets the upper limit, and 0 becomes 1. Spelling out the
  // first pair gives the list its type; the braced ones follow it.
  for (const auto& [stored, expected] : {std::pair{0, 1}, {129, 128}, {255, 128}}) {
    std::vector<uint8_t> file = ModuleBuilder().SongLengthByte(stored).Build();
    Module module;
    ASSERT_EQ(ParseModule(file.data(), file.size(), &module), LoadError::kNone);
    EXPECT_EQ(module.order_count, expected) << stored;
  }
}

TEST(Loader, OrdersNamingMissingPatternsPlayEmptyRows) {
  // Entry 1 names pattern 200, entry 2 pattern 5; only pattern 0 is stored. The unplayed entries
  // past the song length name pattern 9, which the file does not hold either.
  std::vector<uint8_t> file =
      ModuleBuilder().Orders({0}).Note(0, 0, 0, NoteEntry{kC2, 1, 0, 0}).Build();
  // Byte 950 is the song length and 952 the first order, so the three played entries are 0 as
  // built, 200, and 0 again. Byte 955 is entry 3, past the length, and must not raise the pattern
  // count.
  file[950] = 3;
  file[953] = 200;
  file[954] = 0;
  file[955] = 9;
  Module module;
  ASSERT_EQ(ParseModule(file.data(), file.size(), &module), LoadError::kNone);
  EXPECT_EQ(module.pattern_count, 1);
  EXPECT_EQ(module.CellAt(1, 0, 0).note_word, 0);
  Player player;
  ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  // The missing pattern still takes its full time: 3 orders of 64 rows, 6 ticks a row and 882
  // frames a tick, which is 44100 / 50.
  EXPECT_EQ(player.LengthInFrames(), 3u * 64 * 6 * 882);
}

TEST(Loader, TitleKeepsPrintableCharactersOnly) {
  // The title is split in two literals because the letters c and d are hex digits and would
  // otherwise join the escape before them.
  std::vector<uint8_t> file = ModuleBuilder()
                                  .Title(
                                      "ab\x01\x7f"
                                      "cd")
                                  .Build();
  Module module;
  ASSERT_EQ(ParseModule(file.data(), file.size(), &module), LoadError::kNone);
  // An unprintable character turns into a space rather than vanishing, so the title stays six
  // characters long.
  EXPECT_STREQ(module.title, "ab  cd");
}

TEST(Loader, SamplesWithoutDataLoadSilent) {
  std::vector<uint8_t> file = ModuleBuilder()
                                  .Sample(1, SampleSetup{.length = 500, .volume = 64})
                                  .Note(0, 0, 0, NoteEntry{kC2, 1, 0, 0})
                                  .Build();
  // Keeps the header and the one pattern, and drops all 500 bytes of sample data.
  file.resize(1084 + 1024);
  Player player;
  ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  // Stereo frames take two values each. The buffer starts as ones, so zeros afterwards show that
  // Render wrote the silence itself.
  std::vector<int16_t> out(2 * 2000, 1);
  ASSERT_EQ(player.Render(out.data(), 2000), 2000u);
  for (int16_t value : out) ASSERT_EQ(value, 0);
}

// A song whose loops never end, found by fuzzing: the length scan stops after twice the rows 128
// orders hold, whatever the room for orders is.
TEST(Loader, EndlessSongStopsAtTheRowLimit) {
  const std::vector<uint8_t> file = ReadFile(std::string(VELQUOR_FUZZ_REGRESSIONS_DIR) +
                                             "/timeout-03a6d629c202cfce41e5ecfbf167a25182d4f0c1");
  Player player;
  ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  // The limit comes to 2 * 128 * 64 = 16384 rows. The exact total also depends on how long those
  // rows last, so a change to the limit or to row timing shows up here.
  EXPECT_EQ(player.LengthInFrames(), 54766090u);
}

}  // namespace
}  // namespace velquor::music::testing
