// The video device on Windows: DirectDraw 7, loaded from DDraw.dll at run time so that the
// program starts, and can say what is missing, on a system without it. In full screen it owns
// the screen mode, and sets it again when another program changed it meanwhile; frames are
// copied into an offscreen surface in the screen's own pixel format and blitted, unscaled, to the
// visible surface at the top-left of the window's client area, through a clipper bound to the
// window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pixel_converter.h"
#include "platform/platform.h"
#include "win32_window.h"
#include "windows_headers.h"

namespace velquor::win32 {

class DirectDrawDevice final : public platform::Display {
 public:
  // Null, with *failure saying so, when DDraw.dll, its entry point or the device itself is not
  // there. The device uses `window` until it is destroyed, so the window must outlive it: the
  // display belongs to the form that owns the window.
  static std::unique_ptr<platform::Display> Create(Win32Window& window, std::string* failure);
  // Releases everything and hands the screen and its mode back to the desktop.
  ~DirectDrawDevice() override;

  bool TakeScreen(bool full_screen, std::string* failure) override;
  std::vector<platform::ScreenMode> ListModes() override;
  bool SetMode(platform::ScreenMode mode) override;
  // The primary surface with its clipper, and the offscreen surface frames are copied into.
  bool PrepareFrames(int width, int height, std::string* failure) override;
  bool ScreenTaken() override;
  bool RecoverScreen() override;
  void WaitForRefresh() override;
  void Present(const uint16_t* pixels, int width, int height, int pitch) override;

 private:
  DirectDrawDevice(Win32Window& window, void* library, IDirectDraw7* draw);
  void ReleaseSurfaces();
  // True when the display is in the mode the device set, or the device set none.
  bool InOwnMode();
  // Surfaces made in one display mode cannot be restored in another, as when another program
  // changed the mode while the intro was in front: the device's own mode is set again and the
  // surfaces are made anew. False while the screen is another program's, or when either fails.
  bool RemakeSurfaces();

  Win32Window& window_;
  void* library_;
  IDirectDraw7* draw_;
  IDirectDrawClipper* clipper_ = nullptr;
  IDirectDrawSurface7* primary_ = nullptr;
  IDirectDrawSurface7* offscreen_ = nullptr;
  PixelConverter converter_{PixelMasks{}};
  // The size of frame the surfaces are made for; none (0) before the first try.
  int width_ = 0;
  int height_ = 0;
  bool exclusive_ = false;
  // The mode set in full screen; none (all zero) while the screen keeps the desktop's.
  platform::ScreenMode mode_;
};

}  // namespace velquor::win32
