// The browser's host: the headless host, whose clock and message queue are driven from outside,
// driven by the page. Its timers set the clock, its key and visibility events queue messages,
// and its canvas shows the in-memory screen at each animation frame. A page must not block, so
// the loop's wait is not slept but kept for the page to schedule its next turn by. Only the
// error box needs the browser itself: a modal alert with one button, as the default error box is.
#pragma once

#include "headless_host.h"

namespace velquor::web {

class WebHost : public headless::HeadlessHost {
 public:
  void ShowErrorBox(const std::string& caption, const std::string& message) override;
  void WaitMessage(uint32_t milliseconds) override { wait_ = milliseconds; }

  // How long the loop asked to wait in its last idle turn, in milliseconds (platform::
  // kWaitForever: until a message); 0, for another turn at once, if it did not ask.
  uint32_t TakeWait() {
    const uint32_t wait = wait_;
    wait_ = 0;
    return wait;
  }

 private:
  uint32_t wait_ = 0;
};

}  // namespace velquor::web
