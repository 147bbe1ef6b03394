#include "dx/dxtimer.h"

namespace velquor::dx {

int TicksPerSecond(uint32_t ticks, uint32_t elapsed_milliseconds) {
  // A second holds a few hundred ticks at most; the bound keeps the product within 32 bits.
  constexpr uint32_t kMostTicks = 4'000'000;
  const uint32_t scaled = (ticks < kMostTicks ? ticks : kMostTicks) * 1000;
  uint32_t quotient = scaled / elapsed_milliseconds;
  const uint32_t remainder = scaled % elapsed_milliseconds;
  if (remainder > elapsed_milliseconds - remainder ||
      (remainder == elapsed_milliseconds - remainder && (quotient & 1) != 0)) {
    ++quotient;
  }
  return static_cast<int>(quotient);
}

TDXTimer::TDXTimer(forms::TApplication& application) : application_(application) {
  application_.AddClient(this);
}

TDXTimer::~TDXTimer() {
  application_.RemoveClient(this);
}

void TDXTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled) ResetTimes();
}

void TDXTimer::ResetTimes() {
  const uint32_t now = application_.Host().Milliseconds();
  previous_tick_ = now;
  rate_update_ = now;
}

void TDXTimer::OnActivate() {
  ResetTimes();
}

void TDXTimer::MeasureFrameRate(uint32_t now) {
  ++ticks_since_update_;
  const uint32_t elapsed = now - rate_update_;
  if (elapsed < 1000) return;
  frame_rate_ = TicksPerSecond(ticks_since_update_, elapsed);
  ticks_since_update_ = 0;
  rate_update_ = now;
}

bool TDXTimer::Running() const {
  return enabled_ && (!active_only_ || application_.Active());
}

Status TDXTimer::TickIfDue() {
  const uint32_t now = application_.Host().Milliseconds();
  const uint32_t elapsed = now - previous_tick_;  // unsigned: the clock's wrap does no harm
  if (elapsed < interval_) return Status();
  previous_tick_ = now;
  MeasureFrameRate(now);
  if (handler_ == nullptr) return Status();
  return handler_->OnTimer(elapsed / interval_);
}

Status TDXTimer::OnIdle(uint32_t* wake_within) {
  if (!Running()) return Status();
  const Status status = TickIfDue();
  // The handler may have stopped the timer, and it took time of its own: the wait runs from a
  // fresh reading to the moment the next tick is due, or is none if that moment has passed.
  if (Running()) {
    const uint32_t elapsed = application_.Host().Milliseconds() - previous_tick_;
    const uint32_t until_due = elapsed < interval_ ? interval_ - elapsed : 0;
    if (until_due < *wake_within) *wake_within = until_due;
  }
  return status;
}

}  // namespace velquor::dx
