// The display of the DX pack: a drawing area on a form that, once initialised, owns the drawing
// device, the screen mode and a back surface. Frames are copied onto the back surface and shown
// by Flip. Before each frame the can-draw test restores surfaces that another program took, and
// the display's clients (the image list) are told whenever surfaces are made or dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/status.h"
#include "dx/display_mode.h"
#include "dx/surface.h"
#include "forms/form.h"
#include "platform/platform.h"

namespace velquor::dx {

// The display's options: the device is always a 16-bit 2D one, so only these two change what it
// does.
enum DXDrawOption : uint32_t {
  doFullScreen = 1u << 0,  // take the whole screen and set its mode, rather than show in a window
  doWaitVBlank = 1u << 2,  // wait for the screen's refresh before showing each frame
};

class DisplayClient {
 public:
  virtual ~DisplayClient() = default;
  // The display was (re)initialised: forget every surface made before.
  virtual void OnDisplayInitialize() = 0;
  // The display made or restored its surfaces: make the drawable forms again.
  virtual Status OnDisplayRestore() = 0;
  // The display is being finalised: drop every surface.
  virtual void OnDisplayFinalize() = 0;
};

class TDXDraw : public forms::WindowClient {
 public:
  // The display sits on `owner`; a display without a form cannot initialise.
  explicit TDXDraw(forms::TForm* owner);
  ~TDXDraw() override;

  uint32_t options = doWaitVBlank;
  bool auto_initialize = true;
  int surface_width = 320;
  int surface_height = 240;
  DisplaySettings display;

  void AddClient(DisplayClient* client) { clients_.push_back(client); }
  // Hides the pointer over the display area (the form library's "no cursor"), or shows it.
  void SetPointerHidden(bool hidden);

  // Releases what the display held, then makes the device, sets the mode in full screen, makes
  // the surfaces and tells the clients. On failure the display is left finalised.
  Status Initialize();
  void Finalize();
  bool Initialized() const { return initialized_; }

  // Passes when the display is initialised, not busy, has its back surface, and its surfaces
  // are intact (restoring them first when another program took them).
  bool CanDraw();
  TDirectDrawSurface& Surface() { return back_; }
  int SurfaceWidth() const { return back_.Width(); }
  int SurfaceHeight() const { return back_.Height(); }
  // Waits for the vertical blank (doWaitVBlank) and shows the back surface.
  void Flip();

  // The screen mode in force while initialised in full screen.
  platform::ScreenMode CurrentMode() const { return current_mode_; }

  void OnWindowShown() override;
  void OnWindowDestroyed() override;

 private:
  Status SetScreenMode();
  bool RestoreSurfaces();

  forms::TForm* owner_;
  std::vector<DisplayClient*> clients_;
  std::unique_ptr<platform::Display> device_;
  TDirectDrawSurface back_;
  platform::ScreenMode current_mode_;
  bool initialized_ = false;
  bool busy_ = false;
  bool initialize_requested_ = false;
};

}  // namespace velquor::dx
