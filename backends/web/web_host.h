// The browser's host: the headless host, whose clock and message queue are driven from outside,
// driven by the page. Its animation frames set the clock, its key and visibility events queue
// messages, and its canvas shows the in-memory screen after each tick. Only the error box needs
// the browser itself: a modal alert with one button, as the default error box is.
#pragma once

#include "headless_host.h"

namespace velquor::web {

class WebHost : public headless::HeadlessHost {
 public:
  void ShowErrorBox(const std::string& caption, const std::string& message) override;
};

}  // namespace velquor::web
