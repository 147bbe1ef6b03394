// The intro's main window as a native top-level window. It keeps its client area at the size
// the intro asked for through every change of border style, reports keys, activation and the
// close command to its listener, and can hide the pointer over its client area. The video
// device places it at the screen's top-left when it takes the screen for full screen.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"
#include "windows_headers.h"

namespace velquor::win32 {

class Win32Window final : public platform::Window {
 public:
  // Makes the native window, still hidden and owned by `owner` (may be null); null when the
  // system refuses to make it.
  static std::unique_ptr<Win32Window> Create(const std::string& caption, int client_width,
                                             int client_height, platform::WindowListener* listener,
                                             HWND owner);
  ~Win32Window() override;

  void SetBorderStyle(platform::BorderStyle style) override;
  void SetPointerHidden(bool hidden) override;
  void Show() override;

  HWND handle() const { return handle_; }
  // Keeps the client area at the screen's top-left corner, where a full-screen display mode
  // shows it, through changes of border style, until LeaveScreenOrigin.
  void PlaceClientAtScreenOrigin();
  // Back on the desktop after full screen: the window is centred on it again.
  void LeaveScreenOrigin();

 private:
  Win32Window(int client_width, int client_height, platform::WindowListener* listener);
  static LRESULT CALLBACK Procedure(HWND handle, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  // The outer rectangle that gives the client area its size with the current style, relative
  // to the client area's top-left corner.
  RECT OuterRectangle() const;
  void CentreOnScreen();

  HWND handle_ = nullptr;
  platform::WindowListener* listener_;
  platform::BorderStyle border_ = platform::BorderStyle::kSingle;
  int client_width_;
  int client_height_;
  bool pointer_hidden_ = false;
  bool at_screen_origin_ = false;
  bool shown_ = false;
};

}  // namespace velquor::win32
