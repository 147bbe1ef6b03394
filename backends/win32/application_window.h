// The application's own window, as the form library has it: never seen (it has no size), it
// carries the application title and owns the main window. The taskbar button and Alt+Tab show
// an unowned window's text, so they show the application title rather than the main window's
// caption. The system's close command on the button goes on to the main window, which closes
// the intro its own way, and so does the focus when the button is clicked. When the
// application is active again after another program had the foreground, a minimised main
// window is restored.
#pragma once

#include <string>

#include "windows_headers.h"

namespace velquor::win32 {

class ApplicationWindow {
 public:
  ApplicationWindow() = default;
  ~ApplicationWindow();
  ApplicationWindow(const ApplicationWindow&) = delete;
  ApplicationWindow& operator=(const ApplicationWindow&) = delete;

  // Makes the window the first time, then sets its text; null when the system refuses it.
  HWND SetTitle(const std::string& title);
  // The window the close command and the focus go on to.
  void SetMainWindow(HWND main_window);
  HWND handle() const { return handle_; }

 private:
  static LRESULT CALLBACK Procedure(HWND handle, UINT message, WPARAM wparam, LPARAM lparam);

  HWND handle_ = nullptr;
};

}  // namespace velquor::win32
