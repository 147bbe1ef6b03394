// The Windows host: the thread's message queue, the multimedia timer's millisecond clock, the
// system's error box and the factory of windows and DirectDraw devices. WinMain makes one and
// hands it to the intro.
#pragma once

#include <memory>
#include <string>

#include "application_window.h"
#include "platform/platform.h"
#include "windows_headers.h"

namespace velquor::win32 {

class Win32Host final : public platform::Host {
 public:
  Win32Host();
  ~Win32Host() override;
  Win32Host(const Win32Host&) = delete;
  Win32Host& operator=(const Win32Host&) = delete;

  uint32_t Milliseconds() override;
  void SetTitle(const std::string& title) override;
  std::unique_ptr<platform::Window> CreateWindow(const std::string& caption, int client_width,
                                                 int client_height,
                                                 platform::WindowListener* listener) override;
  bool ProcessMessage(bool* quit) override;
  void WaitMessage(uint32_t milliseconds) override;
  void PostQuit() override;
  void ShowErrorBox(const std::string& caption, const std::string& message) override;
  std::unique_ptr<platform::Display> OpenDisplay(platform::Window& window,
                                                 std::string* failure) override;

 private:
  // Owns every window made here; made with the first title.
  ApplicationWindow application_window_;
  // The first window made, which owns the error box when no window of ours is active.
  HWND main_window_ = nullptr;
  bool fine_timer_ = false;
};

}  // namespace velquor::win32
