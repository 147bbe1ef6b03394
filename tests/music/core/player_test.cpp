// The player as the C layer uses it: loading, positions, the row listener, the song's end with
// and without looping, seeking, stopping notes on jumps, and the length scan.
#include "player.h"

#include <gtest/gtest.h>

#include "module_builder.h"

namespace velquor::music::testing {
namespace {

// A tick lasts 44100 * 5 / 2 / 125 = 882 frames, so a row is 5292. The figure holds while a song
// sets no speed or tempo of its own.
constexpr uint64_t kFramesPerRow = 6 * 882;  // speed 6 at tempo 125

// Both patterns play in full, 128 rows in all. The notes sit on different channels and the sample
// loops over its whole length, so channel 0 still sounds when channel 1 joins at order 1. Several
// tests below count on that.
std::vector<uint8_t> TwoOrderSong() {
  return ModuleBuilder()
      .Title("two orders")
      .Sample(1, SampleSetup{.length = 2000, .volume = 64, .loop_length = 2000})
      .Orders({0, 1})
      .Note(0, 0, 0, NoteEntry{kC2, 1, 0, 0})
      .Note(1, 0, 1, NoteEntry{kE2, 1, 0, 0})
      .Build();
}

// Collects what the listener is told: the rows in playing order, and how many times the song
// ended.
struct Listened {
  std::vector<Position> rows;
  int ends = 0;
};

// The player passes back the pointer given to SetRowListener, so the Listened behind it must stay
// alive as long as the player renders. An end adds to the count and its position is dropped, which
// keeps rows free of an extra entry.
void Listen(void* user, Position position, bool ended) {
  auto* listened = static_cast<Listened*>(user);
  if (ended) {
    ++listened->ends;
  } else {
    listened->rows.push_back(position);
  }
}

// Without a song the calls are still allowed: counts and lengths are 0, the name is an empty
// string rather than null, and even position 0/0 is refused.
TEST(Player, NothingLoadedDoesNothing) {
  Player player;
  EXPECT_FALSE(player.Loaded());
  EXPECT_EQ(player.Render(nullptr, 1000), 0u);
  EXPECT_EQ(player.LengthInFrames(), 0u);
  EXPECT_EQ(player.OrderCount(), 0);
  EXPECT_FALSE(player.SetPosition(Position{0, 0}));
  EXPECT_STREQ(player.Name(), "");
  EXPECT_EQ(player.Channel(0).period, 0);
}

TEST(Player, LoadsAndUnloads) {
  const std::vector<uint8_t> song = TwoOrderSong();
  Player player;
  ASSERT_EQ(player.Load(song.data(), song.size()), LoadError::kNone);
  EXPECT_STREQ(player.Name(), "two orders");
  EXPECT_EQ(player.OrderCount(), 2);
  player.Unload();
  EXPECT_FALSE(player.Loaded());
  EXPECT_EQ(player.Render(nullptr, 10), 0u);
}

TEST(Player, PlaysOnceThenEnds) {
  const std::vector<uint8_t> song = TwoOrderSong();
  Player player;
  ASSERT_EQ(player.Load(song.data(), song.size()), LoadError::kNone);
  Listened listened;
  player.SetRowListener(Listen, &listened);
  // 128 rows of 5292 frames make 677376. Rendering one frame less must leave the song unended, so
  // that the next call can show the exact frame of the end.
  const uint64_t length = 128 * kFramesPerRow;
  EXPECT_EQ(player.LengthInFrames(), length);
  EXPECT_EQ(player.Render(nullptr, length - 1), length - 1);
  EXPECT_FALSE(player.Ended());
  // The 7 marks untouched memory. One frame is left, which fills out[0] and out[1]; out[2] is the
  // left side of the next frame and must keep its 7.
  std::vector<int16_t> out(2 * 1000, 7);
  EXPECT_EQ(player.Render(out.data(), 1000), 1u);
  EXPECT_TRUE(player.Ended());
  EXPECT_EQ(out[2], 7) << "frames after the end are not written";
  // A further call after the end gives no frames and must not report the end again, hence the
  // single end counted below.
  EXPECT_EQ(player.Render(out.data(), 1000), 0u);
  ASSERT_EQ(listened.rows.size(), 128u);
  EXPECT_EQ(listened.rows[64].order, 1);
  EXPECT_EQ(listened.rows[64].row, 0);
  EXPECT_EQ(listened.ends, 1);
}

TEST(Player, LoopsSeamlesslyWhenAsked) {
  const std::vector<uint8_t> song = TwoOrderSong();
  Player player;
  ASSERT_EQ(player.Load(song.data(), song.size()), LoadError::kNone);
  player.SetFlags(kFlagLoop);
  Listened listened;
  player.SetRowListener(Listen, &listened);
  // 300 rows are two passes of 128 and 44 rows of a third. The listener hears of an end at each of
  // the two wraps though Ended() stays false, and entry 128 is the first row of the second pass.
  EXPECT_EQ(player.Render(nullptr, 300 * kFramesPerRow), 300 * kFramesPerRow);
  EXPECT_FALSE(player.Ended());
  EXPECT_EQ(listened.ends, 2);
  ASSERT_EQ(listened.rows.size(), 300u);
  EXPECT_EQ(listened.rows[128].order, 0);
  EXPECT_EQ(listened.rows[128].row, 0);
}

TEST(Player, SetPositionChecksRangeAndJumps) {
  const std::vector<uint8_t> song = TwoOrderSong();
  Player player;
  ASSERT_EQ(player.Load(song.data(), song.size()), LoadError::kNone);
  // Order 2 and row 64 are each one past the last valid value, -1 one before the first.
  for (const Position bad : {Position{2, 0}, Position{-1, 0}, Position{0, 64}, Position{0, -1}}) {
    EXPECT_FALSE(player.SetPosition(bad)) << bad.order << "/" << bad.row;
  }
  ASSERT_TRUE(player.SetPosition(Position{1, 10}));
  EXPECT_EQ(player.GetPosition().order, 1);
  EXPECT_EQ(player.GetPosition().row, 10);
  // Row 10 takes the whole 5292 frames and the extra frame starts row 11. From row 10 to row 63
  // there were 54 rows, so 53 rows less that one frame remain.
  player.Render(nullptr, kFramesPerRow + 1);
  EXPECT_EQ(player.GetPosition().order, 1);
  EXPECT_EQ(player.GetPosition().row, 11);
  // The rest of the song from there, then the end.
  EXPECT_EQ(player.Render(nullptr, 100 * kFramesPerRow), 53 * kFramesPerRow - 1);
  EXPECT_TRUE(player.Ended());
  // Seeking after the end plays again.
  ASSERT_TRUE(player.SetPosition(Position{0, 0}));
  EXPECT_FALSE(player.Ended());
  EXPECT_EQ(player.Render(nullptr, 10), 10u);
}

TEST(Player, SkippingAndRenderingReachTheSameState) {
  const std::vector<uint8_t> song = TwoOrderSong();
  Player skipped, rendered;
  ASSERT_EQ(skipped.Load(song.data(), song.size()), LoadError::kNone);
  ASSERT_EQ(rendered.Load(song.data(), song.size()), LoadError::kNone);
  std::vector<int16_t> out(2 * 777);
  // 777 is no multiple of the 882-frame tick, so calls end in the middle of ticks. The 388500
  // frames reach row 9 of order 1, where the notes of both channels have started and their sample
  // positions can be compared.
  for (int i = 0; i < 500; ++i) {
    skipped.Render(nullptr, 777);
    rendered.Render(out.data(), 777);
  }
  EXPECT_EQ(skipped.GetPosition().row, rendered.GetPosition().row);
  EXPECT_EQ(skipped.Channel(0).position, rendered.Channel(0).position);
  EXPECT_EQ(skipped.Channel(1).position, rendered.Channel(1).position);
}

// Bxx back to the first order with the notes of order 1 still sounding.
std::vector<uint8_t> JumpSong() {
  // Order 0 has no note on channel 1 and none at all before row 4. What channel 1 holds right
  // after the jump is therefore left from order 1, not started anew.
  return ModuleBuilder()
      .Sample(1, SampleSetup{.length = 2000, .volume = 64, .loop_length = 2000})
      .Orders({0, 1})
      .Note(0, 4, 0, NoteEntry{kC2, 1, 0, 0})
      .Note(1, 0, 1, NoteEntry{kE2, 1, 0, 0})
      .Note(1, 2, 2, NoteEntry{0, 0, 0xB, 0})
      .Build();
}

TEST(Player, PositionJumpStopsNotesOnlyWhenAsked) {
  const std::vector<uint8_t> song = JumpSong();
  for (const bool stop : {false, true}) {
    Player player;
    ASSERT_EQ(player.Load(song.data(), song.size()), LoadError::kNone);
    player.SetFlags(kFlagLoop | (stop ? kFlagStopOnJump : 0));
    // All 64 rows of order 0, then rows 0 to 2 of order 1, the last holding the jump; the extra
    // frame enters row 0 of order 0.
    player.Render(nullptr, (64 + 3) * kFramesPerRow + 1);
    EXPECT_EQ(player.GetPosition().order, 0);
    EXPECT_EQ(player.GetPosition().row, 0);
    EXPECT_EQ(player.Channel(1).sample, stop ? 0 : 1) << (stop ? "stopping" : "not stopping");
  }
}

TEST(Player, SeekingStopsNotesWhenAsked) {
  const std::vector<uint8_t> song = TwoOrderSong();
  Player player;
  ASSERT_EQ(player.Load(song.data(), song.size()), LoadError::kNone);
  player.SetFlags(kFlagStopOnJump);
  player.Render(nullptr, kFramesPerRow);
  ASSERT_EQ(player.Channel(0).sample, 1);
  // Row 30 has no note and nothing is rendered after the seek, so the sample must be cleared by
  // SetPosition itself.
  ASSERT_TRUE(player.SetPosition(Position{0, 30}));
  EXPECT_EQ(player.Channel(0).sample, 0);
}

TEST(Player, TempoCommandsOfARefreshTimedSongAreSpeeds) {
  // Speed 31, then F20 on the next row: as a tempo of 32 the song lasts over five hours; as
  // speed 32 it lasts 128 orders of 31 + 63 * 32 ticks at the default tempo.
  ModuleBuilder builder;
  builder.Orders(std::vector<int>(128, 0))
      .Note(0, 0, 0, NoteEntry{0, 0, 0xF, 31})
      .Note(0, 1, 0, NoteEntry{0, 0, 0xF, 0x20});
  const std::vector<uint8_t> song = builder.Build();
  Player player;
  ASSERT_EQ(player.Load(song.data(), song.size()), LoadError::kNone);
  // That is 128 * 2047 * 882 = 231098112 frames, about 87 minutes. The product is computed in 32
  // bits before it is widened, and fits.
  const uint64_t refresh_timed = 128u * (31 + 63 * 32) * 882;
  EXPECT_EQ(player.LengthInFrames(), refresh_timed);
  // A speed beside a tempo on one row shows the tracker's own timer: the tempo stays a tempo.
  builder.Note(0, 1, 1, NoteEntry{0, 0, 0xF, 6});
  const std::vector<uint8_t> timed = builder.Build();
  // Loads over the song already held, without Unload in between. The builder kept its earlier
  // notes, so this module differs from the first by the added F06 alone.
  ASSERT_EQ(player.Load(timed.data(), timed.size()), LoadError::kNone);
  EXPECT_NE(player.LengthInFrames(), refresh_timed);
}

TEST(Player, LengthScanEndsOnEndlessLoops) {
  // Two channels whose pattern loops restart each other never leave the pattern.
  const std::vector<uint8_t> song = ModuleBuilder()
                                        .Note(0, 0, 0, NoteEntry{0, 0, 0xE, 0x60})
                                        .Note(0, 0, 1, NoteEntry{0, 0, 0xE, 0x60})
                                        .Note(0, 1, 0, NoteEntry{0, 0, 0xE, 0x61})
                                        .Note(0, 2, 1, NoteEntry{0, 0, 0xE, 0x61})
                                        .Build();
  Player player;
  ASSERT_EQ(player.Load(song.data(), song.size()), LoadError::kNone);
  const uint64_t length = player.LengthInFrames();
  // The exact length is left open: the scan has to return, with more than nothing and less than
  // ten hours.
  EXPECT_GT(length, 0u);
  EXPECT_LT(length, uint64_t{44100} * 3600 * 10);
}

// EFx inverts the loop's bytes one after another from its second byte, wraps at its end, and
// leaves the rest of the sample alone; measuring the song's length inverts nothing.
TEST(Player, InvertLoopWrapsWithinTheLoop) {
  constexpr int kLoopStart = 100;
  constexpr int kLoopLength = 10;
  const std::vector<uint8_t> song =
      ModuleBuilder()
          .Sample(1,
                  SampleSetup{.length = 200, .loop_start = kLoopStart, .loop_length = kLoopLength})
          .Note(0, 0, 0, NoteEntry{kC2, 1, 0xE, 0xFF})
          .Build();
  Player player;
  ASSERT_EQ(player.Load(song.data(), song.size()), LoadError::kNone);
  // The bytes the builder is expected to fill a sample with: 1 to 100, over and over, so byte 100
  // is 1 and byte 101 is 2.
  auto stored = [](int i) { return static_cast<int8_t>(1 + i % 100); };
  // The scan runs before any rendering, so a byte changed by the check after it could come from
  // nowhere else.
  player.LengthInFrames();
  for (int i = 0; i < 200; ++i) ASSERT_EQ(player.SampleBytes(1)[i], stored(i)) << "byte " << i;
  // Eleven ticks: bytes 101 to 109, then 100, then 101 back again.
  player.Render(nullptr, 11 * 882);
  const std::span<const int8_t> played = player.SampleBytes(1);
  ASSERT_EQ(played.size(), 200u);
  for (int i = 0; i < 200; ++i) {
    // Eleven steps over ten bytes reach byte 101 twice, and inverting twice restores it. Bytes 100
    // and 102 to 109 stay inverted: byte 102 goes from 3 to ~3 = -4. The eleven ticks also run
    // five ticks into row 1, which has no command, so the inverting must carry on past its own
    // row.
    const bool inverted = i >= kLoopStart && i < kLoopStart + kLoopLength && i != kLoopStart + 1;
    EXPECT_EQ(played[i], inverted ? ~stored(i) : stored(i)) << "byte " << i;
  }
  // Samples are numbered from 1 to 31; the numbers on either side give an empty span.
  EXPECT_TRUE(player.SampleBytes(0).empty());
  EXPECT_TRUE(player.SampleBytes(32).empty());
}

TEST(Player, ChannelOutOfRangeReadsSilent) {
  const std::vector<uint8_t> song = TwoOrderSong();
  Player player;
  ASSERT_EQ(player.Load(song.data(), song.size()), LoadError::kNone);
  // Rendering starts row 0, whose note puts sample 1 on channel 0. That sets a sounding channel
  // apart from the out-of-range ones, which read as sample 0.
  player.Render(nullptr, 100);
  EXPECT_EQ(player.Channel(0).sample, 1);
  EXPECT_EQ(player.Channel(4).sample, 0);
  EXPECT_EQ(player.Channel(-1).sample, 0);
  // With no speed or tempo command in the song these are the starting values, the ones
  // kFramesPerRow is built on.
  EXPECT_EQ(player.Ticks().speed, 6);
  EXPECT_EQ(player.Ticks().tempo, 125);
}

}  // namespace
}  // namespace velquor::music::testing
