/*
 * Flips the display mode with the timer stopped and the display finalised, so no tick meets a
 * half-changed display.
 */
#include "intro/display_switch.h"

namespace velquor {

Status ToggleFullScreen(dx::TDXDraw& display, dx::TDXTimer& timer, forms::TForm& form) {
  timer.SetEnabled(false);
  display.Finalize();
  // The option still holds the old mode here; Initialize below sees the flipped one.
  if (display.options & dx::doFullScreen) {
    display.SetPointerHidden(false);
    form.SetBorderStyle(platform::BorderStyle::kDialog);
    display.options &= ~dx::doFullScreen;
  } else {
    display.SetPointerHidden(true);
    form.SetBorderStyle(platform::BorderStyle::kNone);
    display.options |= dx::doFullScreen;
  }
  VELQUOR_TRY(display.Initialize());
  timer.SetEnabled(true);
  return Status();
}

}  // namespace velquor
