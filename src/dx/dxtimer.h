// The frame timer of the DX pack: ticks come from the application's idle processing, which reads
// the millisecond clock. A tick happens once Interval milliseconds have passed since the start of
// the previous one; lateness is not made up. Between ticks the timer lets the message loop sleep
// until the next tick is due, so a running intro leaves the processor alone between its frames.
// The timer also keeps its own ticks-per-second measure, and with ActiveOnly it stops while the
// application is in the background.
#pragma once

#include <cstdint>

#include "base/status.h"
#include "forms/application.h"

namespace velquor::dx {

class TimerHandler {
 public:
  virtual ~TimerHandler() = default;
  // lag_count: how many intervals passed since the previous tick, at least 1.
  virtual Status OnTimer(uint32_t lag_count) = 0;
};

class TDXTimer : public forms::ApplicationClient {
 public:
  explicit TDXTimer(forms::TApplication& application);
  ~TDXTimer() override;

  void SetInterval(uint32_t milliseconds) { interval_ = milliseconds == 0 ? 1 : milliseconds; }
  uint32_t Interval() const { return interval_; }
  void SetActiveOnly(bool active_only) { active_only_ = active_only; }
  void SetOnTimer(TimerHandler* handler) { handler_ = handler; }
  // Enabling a stopped timer starts it at once, both of its times set to the current time.
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }
  // Ticks per second, measured about once a second; 0 until first measured.
  int FrameRate() const { return frame_rate_; }

  Status OnIdle(uint32_t* wake_within) override;
  void OnActivate() override;

 private:
  bool Running() const;
  Status TickIfDue();
  void ResetTimes();
  void MeasureFrameRate(uint32_t now);

  forms::TApplication& application_;
  TimerHandler* handler_ = nullptr;
  uint32_t interval_ = 1000;
  bool active_only_ = true;
  bool enabled_ = false;
  uint32_t previous_tick_ = 0;
  uint32_t rate_update_ = 0;
  uint32_t ticks_since_update_ = 0;
  int frame_rate_ = 0;
};

// ticks * 1000 / elapsed milliseconds, rounded to the nearest integer, halves to even.
int TicksPerSecond(uint32_t ticks, uint32_t elapsed_milliseconds);

}  // namespace velquor::dx
