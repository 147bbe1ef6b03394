#include "application_window.h"

#include "program_icon.h"

namespace velquor::win32 {

namespace {

constexpr char kClassName[] = "VelquorApplication";
constexpr int kOffScreen = -32000;

HWND MainWindowOf(HWND application) {
  return reinterpret_cast<HWND>(GetWindowLongPtrA(application, GWLP_USERDATA));
}

}  // namespace

ApplicationWindow::~ApplicationWindow() {
  if (handle_) DestroyWindow(handle_);
}

HWND ApplicationWindow::SetTitle(const std::string& title) {
  if (!handle_) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = Procedure;
    window_class.hInstance = instance;
    window_class.hIcon = LoadProgramIcon(instance);
    window_class.lpszClassName = kClassName;
    RegisterClassA(&window_class);
    // Visible, so that the taskbar lists it, but of no size and off every screen, where the
    // minimised windows go: nobody sees it, and Wine makes no X window for it.
    handle_ = CreateWindowExA(0, kClassName, title.c_str(),
                              WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE,
                              kOffScreen, kOffScreen, 0, 0, nullptr, nullptr, instance, nullptr);
    return handle_;
  }
  SetWindowTextA(handle_, title.c_str());
  return handle_;
}

void ApplicationWindow::SetMainWindow(HWND main_window) {
  if (handle_) SetWindowLongPtrA(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(main_window));
}

LRESULT CALLBACK ApplicationWindow::Procedure(HWND handle, UINT message, WPARAM wparam,
                                              LPARAM lparam) {
  // Until the main window is made, the system's defaults do.
  HWND main_window = MainWindowOf(handle);
  if (!main_window) return DefWindowProcA(handle, message, wparam, lparam);
  switch (message) {
    case WM_CLOSE:
      PostMessageA(main_window, WM_CLOSE, 0, 0);
      return 0;
    case WM_ACTIVATEAPP:
      // Full screen gives way to another program by minimising the main window, which then
      // shows no frames and takes no keys. It comes back as the application is active again,
      // however that happens: the taskbar button and Alt+Tab activate this window, and a window
      // of another program that goes (a screen saver) hands the activation back to the main
      // window itself.
      if (wparam && IsIconic(main_window)) ShowWindow(main_window, SW_RESTORE);
      return 0;
    case WM_SETFOCUS:
      SetFocus(main_window);
      return 0;
    default:
      return DefWindowProcA(handle, message, wparam, lparam);
  }
}

}  // namespace velquor::win32
