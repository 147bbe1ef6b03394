// The real intro, as the program builds it, running on the headless backend: the main window with
// its components and payloads, shown full screen and run on past the start step, so that every
// further tick draws a frame. Its image list also supplies the pictures the SDL2 peer draws.
#pragma once

#include <memory>

#include "base/status.h"
#include "forms/application.h"
#include "headless_host.h"
#include "intro/main_unit.h"

namespace velquor::bench {

class RunningIntro {
 public:
  RunningIntro();
  ~RunningIntro();
  RunningIntro(const RunningIntro&) = delete;
  RunningIntro& operator=(const RunningIntro&) = delete;

  // Starts the intro as the program does and polls the frame timer until the first frame has
  // been drawn. The error says what went wrong (an error box included); the intro is then not
  // drawing.
  Status Start();
  // One frame as the peers draw one: composed on the frame surface, then copied once whole onto
  // the display's back surface. (A tick also shows it, which only the platform does.)
  Status Tick() {
    VELQUOR_TRY(form_->ComposeFrame());
    form_->dxDraw.Surface().CopyRect(0, 0, form_->FrameSurface(),
                                     dx::Rect{0, 0, kFrameWidth, kFrameHeight});
    return Status();
  }

  const TfrmMain& Form() const { return *form_; }

 private:
  headless::HeadlessHost host_;
  forms::TApplication application_;
  std::unique_ptr<TfrmMain> form_;
};

}  // namespace velquor::bench
