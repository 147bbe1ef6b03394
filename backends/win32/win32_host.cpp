#include "win32_host.h"

#include <cstdint>

#include "direct_draw_device.h"
#include "win32_window.h"

namespace velquor::win32 {

namespace {

// Timed waits end on the system's timer interrupt, which comes every 15.6 ms unless a program
// asks for more: a frame timer waiting for its next 15-ms tick would be up to a whole interval
// late. A 1-ms period, asked for through the multimedia timer that every Windows has, makes the
// waits precise to about a millisecond on all of them. The clock is that timer's time, which
// moves on at the same interrupt; the tick count moves in 15.6-ms steps whatever the period, so
// a loop that woke when a tick was due could find it unchanged and sleep a whole interval more.
constexpr UINT kTimerPeriod = 1;

}  // namespace

Win32Host::Win32Host() : fine_timer_(timeBeginPeriod(kTimerPeriod) == TIMERR_NOERROR) {}

Win32Host::~Win32Host() {
  if (fine_timer_) timeEndPeriod(kTimerPeriod);
}

uint32_t Win32Host::Milliseconds() {
  return timeGetTime();
}

void Win32Host::SetTitle(const std::string& title) {
  application_window_.SetTitle(title);
}

std::unique_ptr<platform::Window> Win32Host::CreateWindow(const std::string& caption,
                                                          int client_width, int client_height,
                                                          platform::WindowListener* listener) {
  std::unique_ptr<Win32Window> window = Win32Window::Create(caption, client_width, client_height,
                                                            listener, application_window_.handle());
  if (window && !IsWindow(main_window_)) {
    main_window_ = window->handle();
    application_window_.SetMainWindow(main_window_);
  }
  return window;
}

bool Win32Host::ProcessMessage(bool* quit) {
  MSG message;
  if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return false;
  if (message.message == WM_QUIT) {
    *quit = true;
    return true;
  }
  TranslateMessage(&message);
  DispatchMessageA(&message);
  return true;
}

void Win32Host::WaitMessage(uint32_t milliseconds) {
  // Any message ends the wait, input included; MWMO_INPUTAVAILABLE also counts one that is in
  // the queue already, which a plain wait for new messages would sleep past.
  if (milliseconds == platform::kWaitForever) {
    MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    return;
  }
  // The wait ends as the clock turns to the millisecond it reads now plus `milliseconds`. Wine
  // counts a timed wait from the moment it begins, so one begun late in a millisecond would end
  // in the next one and a tick due on it would come a millisecond late; Windows ends it on the
  // interrupt that turns the clock. Both are fine for all but the last millisecond: the wait
  // stops a millisecond short, and the rest is a yielding spin on the clock itself, which ends
  // on its turn on either system.
  // Under load Wine also wakes a wait with nothing in the queue (a message sent and handled on
  // the way, or none at all), so a wake counts only when a look at the queue finds a message;
  // otherwise the wait goes on for what is left of it.
  const DWORD due = timeGetTime() + milliseconds;
  for (int32_t left = static_cast<int32_t>(milliseconds); left > 1;
       left = static_cast<int32_t>(due - timeGetTime())) {
    if (MsgWaitForMultipleObjectsEx(0, nullptr, left - 1, QS_ALLINPUT, MWMO_INPUTAVAILABLE) !=
        WAIT_OBJECT_0) {
      break;
    }
    MSG message;
    if (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) return;
  }
  while (static_cast<int32_t>(due - timeGetTime()) > 0) SwitchToThread();
}

void Win32Host::PostQuit() {
  PostQuitMessage(0);
}

void Win32Host::ShowErrorBox(const std::string& caption, const std::string& message) {
  HWND owner = GetActiveWindow();
  if (!owner && IsWindow(main_window_)) owner = main_window_;
  MessageBoxA(owner, message.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

std::unique_ptr<platform::Display> Win32Host::OpenDisplay(platform::Window& window,
                                                          std::string* failure) {
  // Every window this host hands out is a Win32Window.
  return DirectDrawDevice::Create(static_cast<Win32Window&>(window), failure);
}

}  // namespace velquor::win32
