// How far a long capture has come, on the standard error: a line at most once a second, so a
// short run shows nothing. On a terminal the line is rewritten in place.
#pragma once

#include <chrono>

namespace velquor::capture {

class Progress {
 public:
  explicit Progress(long last_tick);
  // Counted tick `tick` is done.
  void Show(long tick);
  // Ends the line on a terminal once something was shown.
  void Finish();

 private:
  long last_tick_;
  bool terminal_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point next_;
};

}  // namespace velquor::capture
