// The SDL2 host's wait on the real clock, on SDL's dummy video driver where no input comes: it
// ends as the host's clock turns to the millisecond it was due on, never earlier, and not a
// millisecond later even when it begins at the very end of a millisecond, where a wait that
// counted its milliseconds from its own start would end in the next one.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/platform.h"
#include "reading_late_in_its_millisecond.h"
#include "sdl_host.h"

namespace velquor {
namespace {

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
    // Less is a wait that ended early; more, one that ended late every time it was tried.
    EXPECT_EQ(test_clock::LeastMillisecondsWaited(host, wait.asked, wait.ends_after),
              wait.ends_after)
        << "a wait for " << wait.asked << " ms";
  }
}

}  // namespace
}  // namespace velquor
