/*
 * Wraps one native top-level window whose client area must keep a fixed size while its border
 * changes. The same style table feeds creation, border changes and the size calculation, so the
 * outer rectangle matches the frame in use. Messages find their object through a pointer kept in
 * the window's user data, set during creation and cleared before destruction; until it is set and
 * after it is cleared, the system's default handling answers them. One flag for the screen's
 * origin decides whether a border change keeps the window's corner or realigns its client area
 * with the screen.
 */
#include "win32_window.h"

#include "program_icon.h"

namespace velquor::win32 {

namespace {

constexpr char kClassName[] = "VelquorWindow";

struct Styles {
  DWORD style;
  DWORD extended;
};

// None of these styles includes WS_VISIBLE: a new window stays hidden, and a later change of style
// has to carry the bit over itself.
Styles StylesFor(platform::BorderStyle border) {
  switch (border) {
    case platform::BorderStyle::kDialog:
      return {WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME};
    case platform::BorderStyle::kNone:
      return {WS_POPUP, 0};
    case platform::BorderStyle::kSingle:
      break;
  }
  return {WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0};
}

bool RegisterWindowClass(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXA existing{};
  existing.cbSize = sizeof existing;
  // Registering a class name twice fails, so a second window reuses the class the first one
  // registered.
  if (GetClassInfoExA(instance, kClassName, &existing)) return true;
  WNDCLASSEXA window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.hIcon = LoadProgramIcon(instance);
  window_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // Black, so that the window shows nothing but black until the first frame is presented.
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  window_class.lpszClassName = kClassName;
  return RegisterClassExA(&window_class) != 0;
}

}  // namespace

Win32Window::Win32Window(int client_width, int client_height, platform::WindowListener* listener)
    : listener_(listener), client_width_(client_width), client_height_(client_height) {}

std::unique_ptr<Win32Window> Win32Window::Create(const std::string& caption, int client_width,
                                                 int client_height,
                                                 platform::WindowListener* listener, HWND owner) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  if (!RegisterWindowClass(instance, Procedure)) return nullptr;
  std::unique_ptr<Win32Window> window(new Win32Window(client_width, client_height, listener));
  Styles styles = StylesFor(window->border_);
  RECT outer = window->OuterRectangle();
  // Procedure stores the handle as soon as the first message arrives, before this returns.
  HWND made = CreateWindowExA(styles.extended, kClassName, caption.c_str(), styles.style,
                              CW_USEDEFAULT, CW_USEDEFAULT, outer.right - outer.left,
                              outer.bottom - outer.top, owner, nullptr, instance, window.get());
  // The system may refuse after WM_NCCREATE has already stored a handle. That window is gone, so
  // the handle is cleared to keep the destructor from destroying it again.
  if (!made) {
    window->handle_ = nullptr;
    return nullptr;
  }
  return window;
}

Win32Window::~Win32Window() {
  if (!handle_) return;
  // Destroying the window deactivates it; the listener is being torn down and must not hear it.
  listener_ = nullptr;
  // DestroyWindow sends messages before it returns; with the pointer cleared they go to the
  // default handling and not to a half-destroyed object.
  SetWindowLongPtrA(handle_, GWLP_USERDATA, 0);
  DestroyWindow(handle_);
}

RECT Win32Window::OuterRectangle() const {
  Styles styles = StylesFor(border_);
  RECT rectangle{0, 0, client_width_, client_height_};
  // The client area starts at 0,0, so left and top come out as zero or negative. A 320x240 client
  // with 3-pixel borders and a 20-pixel caption gives -3, -23, 323, 243, which is 326x266 outside.
  AdjustWindowRectEx(&rectangle, styles.style, FALSE, styles.extended);
  return rectangle;
}

void Win32Window::SetBorderStyle(platform::BorderStyle style) {
  border_ = style;
  Styles styles = StylesFor(border_);
  // Writing GWL_STYLE replaces the whole style, so a window on show would lose its visible bit
  // without this.
  LONG_PTR visible = GetWindowLongPtrA(handle_, GWL_STYLE) & WS_VISIBLE;
  SetWindowLongPtrA(handle_, GWL_STYLE, static_cast<LONG_PTR>(styles.style) | visible);
  SetWindowLongPtrA(handle_, GWL_EXSTYLE, static_cast<LONG_PTR>(styles.extended));
  if (at_screen_origin_) {
    PlaceClientAtScreenOrigin();
    return;
  }
  RECT outer = OuterRectangle();
  // The system caches the frame's measurements, and SWP_FRAMECHANGED makes it apply the new style.
  // The outer corner stays put, so the client area shifts by the difference in borders.
  SetWindowPos(handle_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Takes effect at the next WM_SETCURSOR, which reads the flag; the pointer is not changed here.
void Win32Window::SetPointerHidden(bool hidden) {
  pointer_hidden_ = hidden;
}

void Win32Window::PlaceClientAtScreenOrigin() {
  at_screen_origin_ = true;
  RECT outer = OuterRectangle();
  // Placing the outer corner at the negative left and top, such as -3, -23, pushes the borders off
  // the screen and lands the client area on 0,0.
  SetWindowPos(handle_, HWND_TOP, outer.left, outer.top, outer.right - outer.left,
               outer.bottom - outer.top, SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void Win32Window::LeaveScreenOrigin() {
  // Without this check, a call on a window already on the desktop would move it from where the
  // user had put it.
  if (!at_screen_origin_) return;
  at_screen_origin_ = false;
  CentreOnScreen();
}

void Win32Window::CentreOnScreen() {
  RECT outer = OuterRectangle();
  int width = outer.right - outer.left;
  int height = outer.bottom - outer.top;
  // These are the primary screen's sizes in its present mode, so the desktop's mode must be back
  // before a window leaving full screen is centred.
  int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  SetWindowPos(handle_, nullptr, left, top, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void Win32Window::Show() {
  // Only the first showing centres the window; later ones leave it where it is.
  if (!shown_ && !at_screen_origin_) CentreOnScreen();
  shown_ = true;
  ShowWindow(handle_, SW_SHOW);
  SetForegroundWindow(handle_);
  SetFocus(handle_);
}

LRESULT CALLBACK Win32Window::Procedure(HWND handle, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* window =
        static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams);
    window->handle_ = handle;
    SetWindowLongPtrA(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
  }
  // Null for messages that come before WM_NCCREATE, such as WM_GETMINMAXINFO. WM_NCCREATE itself
  // goes on to the default handling, whose nonzero result lets the creation continue.
  auto* window = reinterpret_cast<Win32Window*>(GetWindowLongPtrA(handle, GWLP_USERDATA));
  if (window && window->listener_) return window->Handle(message, wparam, lparam);
  return DefWindowProcA(handle, message, wparam, lparam);
}

LRESULT Win32Window::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  // Keep a copy: the listener may destroy this window while it handles the message.
  HWND handle = handle_;
  switch (message) {
    case WM_KEYDOWN:
      listener_->OnKeyDown(static_cast<uint16_t>(wparam));
      return 0;
    case WM_SYSKEYDOWN:
      // Reported like any key, then left to the system as well, so that Alt+F4 still closes.
      listener_->OnKeyDown(static_cast<uint16_t>(wparam));
      break;
    case WM_ACTIVATEAPP:
      listener_->OnActivate(wparam != FALSE);
      return 0;
    // Returning here keeps the message from DefWindowProcA, which would destroy the window.
    case WM_CLOSE:
      // Closing is the intro's decision, not the system's.
      listener_->OnCloseRequest();
      return 0;
    case WM_SETCURSOR:
      // The low word is the hit-test code. Outside the client area the default handling picks the
      // cursor, so the caption and borders keep theirs even while the pointer is hidden.
      if (LOWORD(lparam) == HTCLIENT) {
        SetCursor(pointer_hidden_ ? nullptr : LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(handle, message, wparam, lparam);
}

}  // namespace velquor::win32
