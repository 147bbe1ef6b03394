// Impulse Tracker's effects as the tracker played them, on modules built in code, tick by tick:
// the song's global volume over every channel, pitch in frequencies with linear or Amiga slides,
// its waveforms, tremor, retrigger and S-commands.
#include <gtest/gtest.h>

#include "it_builder.h"
#include "play_ticks.h"
#include "player.h"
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

}  // namespace
}  // namespace velquor::music::testing
