// MultiTracker modules built in code: what the loader reads (header, samples, tracks shared
// between patterns), what it refuses, how ProTracker's effects reach the engine, and the song's
// course against libopenmpt.
#include <gtest/gtest.h>

#include "load_module.h"
#include "module.h"
#include "mtm_builder.h"
#include "play_ticks.h"
#include "player.h"
#include "row_trace.h"

namespace velquor::music::testing {
namespace {

// The loop is given by its end, so it runs for 1100 - 100 = 1000 bytes.
constexpr MtmSample kLooped{.length = 2000, .volume = 40, .loop_start = 100, .loop_end = 1100};

TEST(Multi, ReadsTheHeaderAndSamples) {
  const std::vector<uint8_t> file =
      MtmBuilder()
          .Title("twenty characters!!!")
          .Channels(3)
          .Pans({0, 15, 7})
          .RowsPerTrack(32)
          .Comment(300)
          .Sample(1, kLooped)
          .Sample(2, MtmSample{.length = 50, .volume = 99, .finetune = 15})
          .Orders({1, 0, 1})
          .Build();
  const Module module = Load(file);
  EXPECT_STREQ(module.title, "twenty characters!!!");
  EXPECT_EQ(module.channel_count, 3);
  EXPECT_EQ(module.panning[0], kPanLeft);
  EXPECT_EQ(module.panning[1], kPanRight);
  // Stored pans 0..15 are spread evenly over the engine's range, rounded down by the integer
  // division.
  EXPECT_EQ(module.panning[2], 7 * kPanRight / 15);
  EXPECT_EQ(module.order_count, 3);
  EXPECT_EQ(module.orders[0], 1);
  // Three orders, but only patterns 0 and 1 among them.
  EXPECT_EQ(module.pattern_count, 2);
  EXPECT_EQ(module.RowsAt(0), 32);
  const Sample& looped = module.samples[0];
  EXPECT_EQ(looped.length, 2000u);
  EXPECT_EQ(looped.volume, 40);
  EXPECT_EQ(looped.loop_start, 100u);
  EXPECT_EQ(looped.loop_length, 1000u);
  EXPECT_EQ(looped.middle_c, 8363u);
  // Volumes above 64 are taken as 64; finetune -1 tunes an eighth of a semitone down.
  EXPECT_EQ(module.samples[1].volume, 64);
  // The stored 15 is a signed nibble: 15 - 16 = -1.
  EXPECT_EQ(module.samples[1].middle_c, 8280u);
  // Sample data lies end to end in memory, so the second sample starts where the 2000 bytes of the
  // first stop.
  EXPECT_EQ(module.samples[1].start, 2000u);
  // The comment is passed over; the unsigned bytes 78 and 79 are -50 and -49.
  EXPECT_EQ(module.wide_sample_memory[0], -50 * 256);
  // Index 2001 is the second byte of sample 2: 79 - 128 = -49, widened to 16 bits by 256.
  EXPECT_EQ(module.wide_sample_memory[2001], -49 * 256);
}

// A loop of four bytes or fewer is none, as modules converted from ProTracker mark "no loop": the
// sample plays once and ends. A loop of five sounds on.
TEST(Multi, LoopsOfFourBytesOrFewerAreNone) {
  // The loop ends with the ten-byte sample, so for 4 it covers bytes 6 to 9. A sample this short
  // is over almost at once, and sound later on can only come from a loop.
  for (const int bytes : {1, 2, 4, 5}) {
    SCOPED_TRACE(bytes);
    const std::vector<uint8_t> file =
        MtmBuilder()
            .Sample(1, MtmSample{.length = 10, .loop_start = 10 - bytes, .loop_end = 10})
            .Note(0, 0, 0, MtmCell{30, 1})
            .Build();
    EXPECT_EQ(Load(file).samples[0].loop_length, bytes > 4 ? 5u : 0u);
    EXPECT_EQ(SoundsLate(file), bytes > 4);
  }
}

TEST(Multi, PatternsShareTracks) {
  // Two patterns of four channels make eight tracks, so 999 is far outside the file. The note on
  // channel 2 of pattern 0 is in track 3, which pattern 1 then plays on channel 1.
  const std::vector<uint8_t> file = MtmBuilder()
                                        .Channels(4)
                                        .Sample(1, kLooped)
                                        .Orders({0, 1})
                                        .Note(0, 5, 2, MtmCell{24, 1, 0xA, 0x03})
                                        .Note(1, 5, 0, MtmCell{30, 1})
                                        .Share(1, 1, 0, 2)
                                        .TrackNumber(1, 2, 0)
                                        .TrackNumber(1, 3, 999)
                                        .Build();
  const Module module = Load(file);
  const Cell shared = module.CellAt(1, 5, 1);
  // The loader's note numbers lie 25 above the stored pitch, which leaves 0 free for no note.
  EXPECT_EQ(shared.note, 24 + 25);
  EXPECT_EQ(shared.sample, 1);
  EXPECT_EQ(shared.effect, 4);  // D
  EXPECT_EQ(shared.parameter, 0x03);
  EXPECT_EQ(module.CellAt(1, 5, 0).note, 30 + 25);
  // Track 0, and a track the file does not hold, play empty rows.
  for (int channel : {2, 3}) {
    const Cell empty = module.CellAt(1, 5, channel);
    EXPECT_EQ(empty.note, 0);
    EXPECT_EQ(empty.effect, 0);
  }
}

// One ProTracker effect as stored in the file, and the effect letter, parameter and volume column
// the loader should make of it.
struct Conversion {
  int effect, parameter;
  int letter;  // 'A'.., or 0 for none
  int converted;
  int volume;  // the volume column, 0 for none
};

TEST(Multi, ProTrackerEffectsBecomeTheirScreamTrackerTwins) {
  // Several rows sit on a limit. Slide 0xF0 becomes 0xDF because F parameters from 0xE0 up are
  // fine slides in Scream Tracker. Effect 0xF sets the speed up to 0x1F and the tempo from 0x20.
  // In 0x5 0x2F both slide directions are given and the upward one is kept. Slides with parameter
  // 0 vanish where the letter would otherwise repeat its last value, while 0x3 keeps its 0 because
  // continuing is what it means there.
  const Conversion kConversions[] = {
      {0x0, 0x00, 0, 0, 0},      {0x0, 0x37, 'J', 0x37, 0}, {0x1, 0x05, 'F', 0x05, 0},
      {0x1, 0xF0, 'F', 0xDF, 0}, {0x2, 0x00, 0, 0, 0},      {0x3, 0x00, 'G', 0x00, 0},
      {0x5, 0x00, 'G', 0x00, 0}, {0x6, 0x00, 'H', 0x00, 0}, {0x5, 0x2F, 'L', 0x20, 0},
      {0x8, 0xFF, 'X', 0x80, 0}, {0xA, 0x00, 0, 0, 0},      {0xA, 0x0F, 'D', 0x0F, 0},
      {0xC, 0x50, 0, 0, 65},     {0xC, 0x20, 0, 0, 33},     {0xD, 0x12, 'C', 0x12, 0},
      {0xE, 0x13, 'F', 0xF3, 0}, {0xE, 0x20, 0, 0, 0},      {0xE, 0x93, 'Q', 0x03, 0},
      {0xE, 0xA2, 'D', 0x2F, 0}, {0xE, 0xB2, 'D', 0xF2, 0}, {0xE, 0xD3, 'S', 0xD3, 0},
      {0xE, 0x01, 0, 0, 0},      {0xE, 0x62, 0, 0, 0},      {0xF, 0x00, 0, 0, 0},
      {0xF, 0x1F, 'A', 0x1F, 0}, {0xF, 0x20, 'T', 0x20, 0}, {0x9, 0x10, 'O', 0x10, 0},
  };
  for (const Conversion& conversion : kConversions) {
    SCOPED_TRACE(::testing::Message()
                 << std::hex << conversion.effect << " " << conversion.parameter);
    const std::vector<uint8_t> file =
        MtmBuilder()
            .Sample(1, kLooped)
            .Note(0, 0, 0, MtmCell{0, 0, conversion.effect, conversion.parameter})
            .Build();
    const Cell cell = Load(file).CellAt(0, 0, 0);
    // Effects are numbered from A = 1, so D is 4 and 0 is left for none.
    EXPECT_EQ(cell.effect, conversion.letter == 0 ? 0 : conversion.letter - 'A' + 1);
    EXPECT_EQ(cell.parameter, conversion.converted);
    // The column holds the volume plus one: 0x20 gives 33, and 0x50 is first limited to 64 and
    // gives 65.
    EXPECT_EQ(cell.volume, conversion.volume);
  }
}

struct Refusal {
  const char* name;
  // SIZE_MAX keeps the whole file.
  size_t keep_bytes;
  int channels;
  uint8_t version;
  LoadError error;
};

TEST(Multi, RefusesWhatCannotPlay) {
  // The cuts are counted from the layout: 66 bytes of header, 37 for the one sample header and 128
  // of orders make 231. Four tracks of 192 bytes end at 999, so the third file stops 10 bytes into
  // its 64-byte track list.
  const Refusal kRefusals[] = {
      {"HeaderCutShort", 60, 4, 0x10, LoadError::kTruncated},
      {"TracksCutShort", 66 + 37 + 128 + 100, 4, 0x10, LoadError::kTruncated},
      {"TrackListCutShort", 66 + 37 + 128 + 4 * 192 + 10, 4, 0x10, LoadError::kTruncated},
      {"NoChannels", SIZE_MAX, 0, 0x10, LoadError::kUnknownFormat},
      {"ThirtyThreeChannels", SIZE_MAX, 33, 0x10, LoadError::kUnknownFormat},
      {"VersionTwo", SIZE_MAX, 4, 0x20, LoadError::kUnknownFormat},
  };
  for (const Refusal& refusal : kRefusals) {
    SCOPED_TRACE(refusal.name);
    std::vector<uint8_t> file = MtmBuilder().Channels(refusal.channels).Sample(1, kLooped).Build();
    // The builder writes version 0x10 itself, so another one has to be put in after Build.
    file[3] = refusal.version;
    // Only ever shortens: without the test, SIZE_MAX would ask for a huge vector.
    if (refusal.keep_bytes < file.size()) file.resize(refusal.keep_bytes);
    Player player;
    EXPECT_EQ(player.Load(file.data(), file.size()), refusal.error);
    EXPECT_FALSE(player.Loaded());
  }
}

// A file cut inside its samples plays what it holds.
TEST(Multi, SamplesCutByTheFileEndPlayWhatIsThere) {
  std::vector<uint8_t> file =
      MtmBuilder().Sample(1, kLooped).Sample(2, kLooped).Note(0, 0, 0, MtmCell{30, 2}).Build();
  // The sample data comes last, so the cut takes 1500 of the 2000 bytes of sample 2 and leaves
  // sample 1 whole.
  file.resize(file.size() - 1500);
  const Module module = Load(file);
  EXPECT_EQ(module.samples[0].length, 2000u);
  EXPECT_EQ(module.samples[1].length, 500u);
  EXPECT_EQ(module.samples[1].loop_start, 100u);
  // The loop keeps its start and now ends with the data: 500 - 100 = 400.
  EXPECT_EQ(module.samples[1].loop_length, 400u);
  Player player;
  ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  std::vector<int16_t> out(2 * 4000);
  player.Render(out.data(), 4000);
  // The note plays sample 2, the shortened one, so any value other than 0 comes from what is left
  // of it.
  EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](int16_t v) { return v != 0; }));
}

TEST(Multi, CourseMatchesTheReference) {
  // Pattern 0 changes speed and tempo on the same row from two channels, repeats rows 8 to 10
  // twice more and holds row 12 for one extra row. Break parameter 0x32 is read as decimal digits
  // and leads to row 32 of pattern 1; taken as row 50 it would miss the jump on row 40. That jump
  // goes to order 3, so the second pass through pattern 0 is skipped and pattern 2 follows.
  const std::vector<uint8_t> file = MtmBuilder()
                                        .Channels(5)
                                        .Sample(1, kLooped)
                                        .Orders({0, 1, 0, 2})
                                        .Note(0, 0, 0, MtmCell{30, 1, 0xF, 0x04})
                                        .Note(0, 6, 0, MtmCell{0, 0, 0xF, 0x03})
                                        .Note(0, 6, 3, MtmCell{0, 0, 0xF, 0x50})
                                        .Note(0, 8, 1, MtmCell{0, 0, 0xE, 0x60})
                                        .Note(0, 10, 1, MtmCell{0, 0, 0xE, 0x62})
                                        .Note(0, 12, 2, MtmCell{0, 0, 0xE, 0xE1})
                                        .Note(0, 20, 3, MtmCell{0, 0, 0xD, 0x32})
                                        .Note(1, 40, 0, MtmCell{0, 0, 0xB, 0x03})
                                        .Note(2, 5, 4, MtmCell{0, 0, 0xD, 0x00})
                                        .Build();
  ExpectTimingMatchesReference(file, 60, true);
}

}  // namespace
}  // namespace velquor::music::testing
