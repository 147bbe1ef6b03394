// The SDL2 host's wait on the real clock, on SDL's dummy video driver where no input comes: it
// ends as the host's clock turns to the millisecond it was due on, never earlier, and not a
// millisecond later even when it begins at the very end of a millisecond, where a wait that
// counted its milliseconds from its own start would end in the next one.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "backends/sdl/sdl_host.h"
#include "platform/platform.h"

namespace velquor {
namespace {

using Clock = std::chrono::steady_clock;

// How far into a millisecond of the host's clock each wait begins.
constexpr auto kLateInTheMillisecond = std::chrono::microseconds(990);
// A busy machine may wake the test a millisecond or more after the wait ended; so many waits
// in a row are not all held up that long.
constexpr int kAttempts = 5;

// Returns the host's clock reading once it has shown it for kLateInTheMillisecond. Spins: a
// sleep could not place the moment that finely.
uint32_t ReadingLateInItsMillisecond(platform::Host& host) {
  for (;;) {
    const uint32_t before = host.Milliseconds();
    uint32_t turned = before;
    while (turned == before) turned = host.Milliseconds();
    const Clock::time_point seen = Clock::now();
    while (Clock::now() - seen < kLateInTheMillisecond) {
    }
    // Taken off the processor past the next turn: again.
    if (host.Milliseconds() == turned) return turned;
  }
}

struct WaitCase {
  uint32_t asked;
  uint32_t ends_after;  // the wait is cut short so that end signals are looked for
};

TEST(SdlHostWait, EndsAsTheClockTurnsToTheMillisecondItWasDueOn) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  sdl::SdlHost host;
  ASSERT_TRUE(host.Ready()) << SDL_GetError();
  for (const WaitCase& wait : {WaitCase{1, 1}, WaitCase{2, 2}, WaitCase{15, 15}, WaitCase{250, 100},
                               WaitCase{platform::kWaitForever, 100}}) {
    bool on_its_millisecond = false;
    for (int attempt = 0; attempt < kAttempts && !on_its_millisecond; ++attempt) {
      const uint32_t start = ReadingLateInItsMillisecond(host);
      host.WaitMessage(wait.asked);
      const uint32_t waited = host.Milliseconds() - start;
      ASSERT_GE(waited, wait.ends_after) << "a wait for " << wait.asked << " ms ended early";
      on_its_millisecond = waited == wait.ends_after;
    }
    EXPECT_TRUE(on_its_millisecond)
        << "a wait for " << wait.asked << " ms ended a millisecond or more late " << kAttempts
        << " times in a row";
  }
}

}  // namespace
}  // namespace velquor
