// The switch between a windowed and a full-screen display. The intro takes it once, at start-up,
// from the windowed display it is stored with to full screen.
#pragma once

#include "base/status.h"
#include "dx/dxdraw.h"
#include "dx/dxtimer.h"
#include "forms/form.h"

namespace velquor {

// Switches the display between windowed and full screen: stops the timer, finalises the display,
// changes the border, the pointer and the full-screen option, initialises the display again
// and restarts the timer. An initialisation error leaves the timer stopped and is returned.
Status ToggleFullScreen(dx::TDXDraw& display, dx::TDXTimer& timer, forms::TForm& form);

}  // namespace velquor
