// Runs the real intro on the headless backend with a clock the test drives: the main window, its
// components and payloads built and started by the program's own start-up.
#pragma once

#include <memory>

#include "forms/application.h"
#include "headless_host.h"
#include "intro/main_unit.h"
#include "intro/payloads.h"
#include "intro/program.h"
#include "system/services.h"

namespace velquor::testing {

class IntroHarness {
 public:
  // The intro's files go through `services`: the real ones, or a test's in-memory twin.
  explicit IntroHarness(system::Services& services = system::OperatingSystem())
      : application(host), services_(services) {}
  ~IntroHarness() {
    if (form != nullptr) form->Destroy();
  }

  // Settings of the host made before this apply to the whole run.
  void Start(const CarriedPayloads& payloads = BuiltPayloads()) {
    form = StartIntro(application, services_, payloads);
  }
  // Handles what is queued, moves the clock on and gives the loop one round of idle time.
  void Poll(uint32_t milliseconds) {
    application.ProcessMessages();
    host.Advance(milliseconds);
    application.Idle();
  }
  // Polls every `interval` milliseconds until the frame counter reaches `counter`.
  void RunUntilCounter(int32_t counter, uint32_t interval = 15) {
    while (form->FrameCounter() < counter) Poll(interval);
  }
  // The frame last shown on the screen, at (x, y).
  uint16_t ScreenAt(int x, int y) const { return host.screen.At(x, y); }

  headless::HeadlessHost host;
  forms::TApplication application;
  std::unique_ptr<TfrmMain> form;

 private:
  system::Services& services_;
};

}  // namespace velquor::testing
