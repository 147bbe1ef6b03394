// The frame timer and the frame loop against a clock the test drives.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "dx/dxtimer.h"
#include "intro/main_unit.h"
#include "intro_harness.h"

namespace velquor {
namespace {

using testing::IntroHarness;

TEST(TicksPerSecond, RoundsToNearestWithHalvesToEven) {
  struct Case {
    uint32_t ticks, elapsed;
    int expected;
  };
  for (const Case& c : std::vector<Case>{{67, 1005, 67},  // 66.67
                                         {3, 2000, 2},    // 1.5 -> 2
                                         {5, 2000, 2},    // 2.5 -> 2
                                         {7, 2000, 4},    // 3.5 -> 4
                                         {66, 1000, 66},
                                         {1, 3000, 0}}) {  // 0.33
    EXPECT_EQ(dx::TicksPerSecond(c.ticks, c.elapsed), c.expected) << c.ticks << "/" << c.elapsed;
  }
}

// What one step of a tick sequence does before the loop polls.
enum class Event { kNone, kDeactivate, kActivate, kLoseScreen, kLoseScreenForGood, kGiveBack };

struct TickStep {
  Event event;
  uint32_t advance;       // milliseconds before the poll
  int32_t counter_after;  // frame counter after the poll
  int presents_after;     // frames shown so far
};

struct TickCase {
  const char* name;
  std::vector<TickStep> steps;
};

// Names the case in failure messages, which would otherwise show its bytes.
void PrintTo(const TickCase& tick_case, std::ostream* out) {
  *out << tick_case.name;
}

class TickSequence : public ::testing::TestWithParam<TickCase> {};

TEST_P(TickSequence, CountsOnlyTicksThatCanDraw) {
  IntroHarness intro;
  intro.Start();
  intro.RunUntilCounter(kStartFrame + 1);  // waiting ticks, then the start step
  ASSERT_EQ(intro.host.screen.presents, 0);
  int step = 0;
  for (const TickStep& s : GetParam().steps) {
    switch (s.event) {
      case Event::kNone:
        break;
      case Event::kDeactivate:
        intro.host.PostActivate(false);
        break;
      case Event::kActivate:
        intro.host.PostActivate(true);
        break;
      case Event::kLoseScreen:
        intro.host.screen.lost = true;
        break;
      case Event::kLoseScreenForGood:
        intro.host.screen.lost = true;
        intro.host.screen.restorable = false;
        break;
      case Event::kGiveBack:
        intro.host.screen.restorable = true;
        break;
    }
    intro.Poll(s.advance);
    EXPECT_EQ(intro.form->FrameCounter(), s.counter_after) << "step " << step;
    EXPECT_EQ(intro.host.screen.presents, s.presents_after) << "step " << step;
    ++step;
  }
}

constexpr int32_t kFirst = kStartFrame + 1;

INSTANTIATE_TEST_SUITE_P(
    FrameTimer, TickSequence,
    ::testing::Values(
        // On time, early polls, and a late tick that still draws one frame only.
        TickCase{"LateTickDrawsOneFrameAndIsNotMadeUp",
                 {{Event::kNone, 15, kFirst + 1, 1},
                  {Event::kNone, 14, kFirst + 1, 1},
                  {Event::kNone, 1, kFirst + 2, 2},
                  {Event::kNone, 47, kFirst + 3, 3},
                  // measured from the late tick's start, not made up
                  {Event::kNone, 14, kFirst + 3, 3},
                  {Event::kNone, 1, kFirst + 4, 4}}},
        // Inactive: no ticks at all; active again: the interval starts at the activation.
        TickCase{"NoTicksWhileInactive",
                 {{Event::kDeactivate, 15, kFirst, 0},
                  {Event::kNone, 500, kFirst, 0},
                  {Event::kActivate, 10, kFirst, 0},
                  {Event::kNone, 4, kFirst, 0},
                  {Event::kNone, 1, kFirst + 1, 1}}},
        // A lost screen that comes back is restored before the frame; one that cannot come
        // back yet stops the counter until it can.
        TickCase{"LostScreenCountsOnlyOnceRestored",
                 {{Event::kLoseScreen, 15, kFirst + 1, 1},
                  {Event::kLoseScreenForGood, 15, kFirst + 1, 1},
                  {Event::kNone, 15, kFirst + 1, 1},
                  {Event::kGiveBack, 15, kFirst + 2, 2}}}),
    [](const ::testing::TestParamInfo<TickCase>& info) { return std::string(info.param.name); });

// A counted tick: the clock when it came and the frame counter it left.
struct CountedTick {
  uint32_t time;
  int32_t counter;
  bool operator==(const CountedTick&) const = default;
};

struct Activation {
  uint32_t time;
  bool active;
};

enum class Clock { kPolled, kSlept };

// Runs the started intro until `end` by its clock, telling it of each activation change at its
// time. Polled: the test moves the clock on by a millisecond before each round of idle time, as
// a loop that never sleeps sees it. Slept: only the loop's own timed waits move the clock, as if
// the program slept exactly as long as it asked; a wait for the next message alone (nothing to
// tick) skips to the next activation change. Returns the counted ticks; *rounds is the number of
// rounds of idle time.
std::vector<CountedTick> TicksUntil(uint32_t end, const std::vector<Activation>& activations,
                                    Clock clock, int* rounds) {
  IntroHarness intro;
  intro.host.SetSleepsMoveClock(clock == Clock::kSlept);
  intro.Start();
  std::vector<CountedTick> ticks;
  size_t next = 0;
  *rounds = 0;
  while (intro.host.Milliseconds() < end && *rounds < 100'000) {
    if (clock == Clock::kPolled) intro.host.Advance(1);
    const uint32_t now = intro.host.Milliseconds();
    for (; next < activations.size() && activations[next].time <= now; ++next) {
      intro.host.PostActivate(activations[next].active);
    }
    intro.application.ProcessMessages();
    const int32_t counter = intro.form->FrameCounter();
    intro.application.Idle();
    ++*rounds;
    if (intro.form->FrameCounter() != counter) ticks.push_back({now, intro.form->FrameCounter()});
    if (clock == Clock::kSlept && intro.host.Milliseconds() == now) {
      intro.host.SetTime(next < activations.size() ? activations[next].time : end);
    }
  }
  EXPECT_TRUE(intro.host.error_boxes.empty());
  return ticks;
}

// The application's changes of the foreground over a run, named.
struct ForegroundCase {
  const char* name;
  std::vector<Activation> changes;
};

void PrintTo(const ForegroundCase& foreground, std::ostream* out) {
  *out << foreground.name;
}

class SleepingLoop : public ::testing::TestWithParam<ForegroundCase> {};

TEST_P(SleepingLoop, TicksWhenAPollingLoopWouldAndSleepsOncePerTick) {
  constexpr uint32_t kEnd = 2500;  // past the start step, into the drawn frames
  int polled_rounds = 0;
  int slept_rounds = 0;
  const std::vector<CountedTick> polled =
      TicksUntil(kEnd, GetParam().changes, Clock::kPolled, &polled_rounds);
  const std::vector<CountedTick> slept =
      TicksUntil(kEnd, GetParam().changes, Clock::kSlept, &slept_rounds);
  ASSERT_GT(polled.size(), static_cast<size_t>(kStartFrame + 2));
  EXPECT_EQ(slept, polled);
  // One round per tick, one after each activation change, and the first.
  EXPECT_LE(slept_rounds, static_cast<int>(slept.size() + GetParam().changes.size()) + 1);
}

INSTANTIATE_TEST_SUITE_P(
    FrameTimer, SleepingLoop,
    ::testing::Values(ForegroundCase{"AlwaysInTheForeground", {}},
                      // In the background from the black ticks into the drawn frames.
                      ForegroundCase{"InTheBackgroundAcrossTheStart",
                                     {{1400, false}, {1777, true}}}),
    [](const ::testing::TestParamInfo<ForegroundCase>& info) { return info.param.name; });

TEST(FrameLoop, WaitsOneHundredTicksThenStartsThenDraws) {
  IntroHarness intro;
  intro.Start();
  ASSERT_TRUE(intro.host.error_boxes.empty());
  EXPECT_TRUE(intro.form->dxTimer.Enabled());
  intro.RunUntilCounter(kStartFrame);
  EXPECT_EQ(intro.host.screen.presents, 0);
  EXPECT_TRUE(intro.form->FrameSurface().Empty());
  intro.Poll(15);  // the start step: music and frame surface, nothing shown
  EXPECT_EQ(intro.form->FrameCounter(), kStartFrame + 1);
  EXPECT_FALSE(intro.form->FrameSurface().Empty());
  EXPECT_EQ(intro.host.screen.presents, 0);
  intro.Poll(15);
  EXPECT_EQ(intro.host.screen.presents, 1);
  EXPECT_EQ(intro.host.screen.refresh_waits, 1);
}

TEST(FrameLoop, CounterStopsAtTheTopOfItsRange) {
  IntroHarness intro;
  intro.Start();
  intro.RunUntilCounter(kStartFrame + 1);
  intro.form->SetFrameCounterForTest(INT32_MAX - 1);
  for (int presents = 1; presents <= 3; ++presents) {
    intro.Poll(15);
    EXPECT_EQ(intro.form->FrameCounter(), INT32_MAX);
    EXPECT_EQ(intro.host.screen.presents, presents);
  }
}

TEST(FrameLoop, ReadOutShowsTheTickRateInWhiteAtTheTopLeft) {
  IntroHarness intro;
  intro.Start();
  intro.host.PostKey(platform::kKeySpace);  // during the waiting ticks
  intro.RunUntilCounter(kStartFrame + 2);
  // Ticks every 15 ms: after more than a second the measure is 67 (1000 / 15 rounded).
  for (int i = 0; i < 80; ++i) intro.Poll(15);
  EXPECT_EQ(intro.form->dxTimer.FrameRate(), 67);
  int white = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 40; ++x) white += intro.ScreenAt(x, y) == 0xFFFF;
  }
  EXPECT_GT(white, 20);
  intro.host.PostKey(platform::kKeySpace);
  intro.Poll(15);
  intro.Poll(15);
  int white_after = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 40; ++x) white_after += intro.ScreenAt(x, y) == 0xFFFF;
  }
  EXPECT_EQ(white_after, 0);
}

}  // namespace
}  // namespace velquor
