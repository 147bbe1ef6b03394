// libFuzzer target for the replayer: any bytes as a module file, then what a player does with
// it in its first seconds. The last byte of the input picks the playing flags and the chunk
// sizes, so the fuzzer explores those too. Crashes, leaks, reads out of bounds and undefined
// behaviour are the findings; a hang shows as a timeout.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "player.h"

namespace {

constexpr size_t kFramesPlayed = 2 * velquor::music::kSampleRate;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using velquor::music::Player;
  Player player;
  if (player.Load(data, size) != velquor::music::LoadError::kNone) return 0;
  const uint8_t choice = size > 0 ? data[size - 1] : 0;
  player.SetFlags((choice & 1 ? velquor::music::kFlagRamp : 0) |
                  (choice & 2 ? velquor::music::kFlagLoop : 0) |
                  (choice & 4 ? velquor::music::kFlagStopOnJump : 0));
  player.SetPanSeparation(choice);
  player.SetAmplify(100 - (choice >> 1));
  player.LengthInFrames();
  const size_t chunk = 64 + choice * 37;
  std::vector<int16_t> out(2 * chunk);
  size_t played = 0;
  while (played < kFramesPlayed) {
    const size_t produced = player.Render((played / chunk) % 4 == 3 ? nullptr : out.data(), chunk);
    if (produced == 0) break;
    played += produced;
    if (played > kFramesPlayed / 2 && played - produced <= kFramesPlayed / 2) {
      player.SetPosition(velquor::music::Position{choice % (player.OrderCount() + 1), choice % 70});
    }
  }
  player.GetPosition();
  return 0;
}
