// The frame timer on its own, with a handler that records what it sees: where the interval is
// measured from when a tick takes time, when the rate is measured, what activation and enabling
// reset, and the millisecond clock wrapping in the middle of a run.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "dx/dxtimer.h"
#include "forms/application.h"
#include "headless_host.h"

namespace velquor {
namespace {

struct Tick {
  uint32_t at;  // the clock when the handler began
  int rate;     // the frame rate the handler saw
  uint32_t lag_count;

  bool operator==(const Tick&) const = default;
};

void PrintTo(const Tick& tick, std::ostream* out) {
  *out << "{at " << tick.at << ", rate " << tick.rate << ", lag " << tick.lag_count << "}";
}

// A 15 ms timer whose handler takes `busy` milliseconds of the clock.
class TimerRig : public dx::TimerHandler {
 public:
  explicit TimerRig(uint32_t start, uint32_t busy = 0) : busy_(busy) {
    host.SetTime(start);
    timer.SetInterval(15);
    timer.SetOnTimer(this);
  }

  // Sets the clock to `time` and gives the timer one round of idle time.
  void PollAt(uint32_t time) {
    host.SetTime(time);
    application.Idle();
  }
  // Polls once a millisecond for `milliseconds` more of the clock, through its wrap too.
  void PollEachMillisecondFor(uint32_t milliseconds) {
    for (uint32_t i = 0; i < milliseconds; ++i) PollAt(host.Milliseconds() + 1);
  }

  Status OnTimer(uint32_t lag_count) override {
    ticks.push_back({host.Milliseconds(), timer.FrameRate(), lag_count});
    host.Advance(busy_);
    return Status();
  }

  headless::HeadlessHost host;
  forms::TApplication application{host};
  dx::TDXTimer timer{application};
  std::vector<Tick> ticks;

 private:
  uint32_t busy_;
};

TEST(FrameTimer, IntervalRunsFromTheStartOfATickThatTakesTime) {
  TimerRig rig(0, 10);
  rig.timer.SetEnabled(true);
  for (const uint32_t time : {14u, 15u, 29u, 30u, 44u, 45u, 95u, 109u, 110u}) rig.PollAt(time);
  EXPECT_EQ(rig.ticks,
            (std::vector<Tick>{{15, 0, 1}, {30, 0, 1}, {45, 0, 1}, {95, 0, 3}, {110, 0, 1}}));
}

TEST(FrameTimer, RateIsMeasuredBeforeTheHandlerOfTheTickThatMeasuresIt) {
  TimerRig rig(0);
  rig.timer.SetEnabled(true);
  rig.PollEachMillisecondFor(1005);
  ASSERT_EQ(rig.ticks.size(), 67u);
  EXPECT_EQ(rig.ticks[65], (Tick{990, 0, 1}));
  EXPECT_EQ(rig.ticks[66], (Tick{1005, 67, 1}));  // 67 ticks in 1005 ms
}

// A pause of the ticks and their resumption at 10750 ms; ticking resumes 15 ms after it, and the
// next measure spans the 1005 ms since it but keeps the ticks counted before the pause.
struct Pause {
  const char* name;
  void (*stop)(TimerRig& rig);
  void (*resume)(TimerRig& rig);
};

void PrintTo(const Pause& pause, std::ostream* out) {
  *out << pause.name;
}

class PausedTimer : public ::testing::TestWithParam<Pause> {};

TEST_P(PausedTimer, ResumesWithBothTimesRestartedAndTheTickCountKept) {
  TimerRig rig(0);
  rig.timer.SetEnabled(true);
  rig.PollEachMillisecondFor(750);  // 50 ticks, no measure yet
  ASSERT_EQ(rig.ticks.size(), 50u);
  GetParam().stop(rig);
  rig.PollEachMillisecondFor(10000);
  EXPECT_EQ(rig.ticks.size(), 50u);
  GetParam().resume(rig);
  rig.PollEachMillisecondFor(1005);
  ASSERT_EQ(rig.ticks.size(), 117u);
  EXPECT_EQ(rig.ticks[50], (Tick{10765, 0, 1}));
  EXPECT_EQ(rig.ticks[115], (Tick{11740, 0, 1}));
  EXPECT_EQ(rig.ticks[116], (Tick{11755, 116, 1}));  // 50 + 67 ticks in 1005 ms
}

INSTANTIATE_TEST_SUITE_P(
    FrameTimer, PausedTimer,
    ::testing::Values(Pause{"Deactivated", [](TimerRig& rig) { rig.application.SetActive(false); },
                            [](TimerRig& rig) { rig.application.SetActive(true); }},
                      Pause{"Disabled", [](TimerRig& rig) { rig.timer.SetEnabled(false); },
                            [](TimerRig& rig) { rig.timer.SetEnabled(true); }}),
    [](const ::testing::TestParamInfo<Pause>& info) { return std::string(info.param.name); });

TEST(FrameTimer, MillisecondClockWrapsInTheMiddleOfARun) {
  TimerRig rig(UINT32_MAX - 99);  // the clock reads 0 a hundred milliseconds in
  rig.timer.SetEnabled(true);
  rig.PollEachMillisecondFor(1005);
  ASSERT_EQ(rig.ticks.size(), 67u);
  for (size_t n = 0; n < rig.ticks.size(); ++n) {
    EXPECT_EQ(rig.ticks[n].at, static_cast<uint32_t>(UINT32_MAX - 99 + 15 * (n + 1))) << n;
    EXPECT_EQ(rig.ticks[n].lag_count, 1u) << n;
  }
  EXPECT_EQ(rig.ticks[65].rate, 0);
  EXPECT_EQ(rig.ticks[66].rate, 67);
}

}  // namespace
}  // namespace velquor
