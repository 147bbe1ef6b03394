// The SDL2 backend for Linux: one SDL window, a renderer that shows each 16-bit frame through a
// streaming RGB565 texture, and SDL's event queue as the message loop. Desktops today rarely
// offer 320 x 240, so full screen takes the desktop's own mode and shows the frame at the largest
// whole-number scale with black borders; the frame timer never looks at the refresh rate.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/platform.h"

namespace velquor::sdl {

class SdlHost : public platform::Host {
 public:
  SdlHost();
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // False, with one line on standard error saying why, when there is no display to show the
  // intro on or SDL's video cannot start.
  bool Ready() const { return ready_; }

  // Whole milliseconds of the steady clock since its own start, so that the clock turns over
  // exactly when the steady clock's milliseconds do.
  uint32_t Milliseconds() override;
  std::unique_ptr<platform::Window> CreateWindow(const std::string& caption, int client_width,
                                                 int client_height,
                                                 platform::WindowListener* listener) override;
  bool ProcessMessage(bool* quit) override;
  // Ends as the clock turns to the millisecond it read at the start plus `milliseconds`, or at
  // once on input, except in the last millisecond or so.
  void WaitMessage(uint32_t milliseconds) override;
  void PostQuit() override;
  void ShowErrorBox(const std::string& caption, const std::string& message) override;
  // The display's failures say what SDL said.
  std::unique_ptr<platform::Display> OpenDisplay(platform::Window& window,
                                                 std::string* failure) override;

 private:
  bool ready_ = false;
  uint32_t quit_event_ = 0;
  platform::WindowListener* listener_ = nullptr;
  bool end_signal_reported_ = false;
  SDL_Window* window_ = nullptr;
};

}  // namespace velquor::sdl
