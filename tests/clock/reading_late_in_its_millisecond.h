// Waits of a host begun late in a millisecond of its clock, the moment at which a wait that
// counted its milliseconds from its own start would end in the millisecond after the one it was
// due on.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/platform.h"

namespace velquor::test_clock {

// How far into a millisecond of the host's clock each wait begins.
constexpr auto kLateInTheMillisecond = std::chrono::microseconds(990);
// A busy machine may wake a test a millisecond or more after a wait ended; so many waits in a
// row are not all held up that long (twenty 40 ms waits were, once, in the emulated 32-bit lane
// with every core taken). A wait that counts from its own start is late every time, however
// often it is tried, and a right one stops at its first wait on time.
constexpr int kAttempts = 60;

// Returns the host's clock reading once it has shown it for kLateInTheMillisecond. Spins: a
// sleep could not place the moment that finely.
inline uint32_t ReadingLateInItsMillisecond(platform::Host& host) {
  using Clock = std::chrono::steady_clock;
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

// How many milliseconds the host's clock moved on across a wait for `asked` begun late in a
// millisecond: the least of up to kAttempts waits, stopping at one that moved it `due` or less.
// A wait that ends on its millisecond gives `due`.
inline uint32_t LeastMillisecondsWaited(platform::Host& host, uint32_t asked, uint32_t due) {
  uint32_t least = UINT32_MAX;
  for (int attempt = 0; attempt < kAttempts && least > due; ++attempt) {
    const uint32_t start = ReadingLateInItsMillisecond(host);
    host.WaitMessage(asked);
    const uint32_t waited = host.Milliseconds() - start;
    if (waited < least) least = waited;
  }
  return least;
}

}  // namespace velquor::test_clock
