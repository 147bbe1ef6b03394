/*
 * Holds each report back until a second has passed on the steady clock, starting from
 * construction, and drops the ticks that fall in between.
 */
#include "progress.h"

#include <unistd.h>

#include <cstdio>

namespace velquor::capture {

Progress::Progress(long last_tick)
    : last_tick_(last_tick),
      terminal_(isatty(STDERR_FILENO) == 1),
      next_(std::chrono::steady_clock::now() + std::chrono::seconds(1)) {}

void Progress::Show(long tick) {
  const auto now = std::chrono::steady_clock::now();
  if (now < next_) return;
  // Counted from now, so a long pause brings one line, not a burst.
  next_ = now + std::chrono::seconds(1);
  std::fprintf(stderr, "%svelquor_capture: tick %ld of %ld (%ld%%)%s", terminal_ ? "\r" : "", tick,
               last_tick_, tick * 100 / last_tick_, terminal_ ? "" : "\n");
  std::fflush(stderr);
  shown_ = true;
}

void Progress::Finish() {
  if (terminal_ && shown_) std::fputc('\n', stderr);
}

}  // namespace velquor::capture
