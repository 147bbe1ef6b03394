// The platform boundary of the intro: everything the portable core needs from a display and its
// message loop, in one small interface, in words of its own rather than any one system's. Each
// backend (Win32 with DirectDraw, SDL2, a browser page, headless memory) implements it once;
// the core composes 16-bit frames in memory and only hands finished frames to the backend.
// Nothing above this header includes a platform header.
#pragma once

#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace velquor::platform {

// Virtual-key codes as Windows numbers them; backends translate their own key codes to these.
inline constexpr uint16_t kKeyEscape = 27;
inline constexpr uint16_t kKeySpace = 32;
inline constexpr uint16_t kKeyReturn = 13;

// A wait for the next message with no time limit.
inline constexpr uint32_t kWaitForever = std::numeric_limits<uint32_t>::max();

struct ScreenMode {
  int width = 0;
  int height = 0;
  int bits_per_pixel = 0;
  bool operator==(const ScreenMode&) const = default;
};

// What the native window reports to the form that owns it.
class WindowListener {
 public:
  virtual ~WindowListener() = default;
  // One call per key-down message, keyboard auto-repeat included; modifiers are not reported.
  virtual void OnKeyDown(uint16_t virtual_key) = 0;
  // The application gained (true) or lost (false) the foreground.
  virtual void OnActivate(bool active) = 0;
  // The system's close command (title bar, Alt+F4, window manager).
  virtual void OnCloseRequest() = 0;
};

enum class BorderStyle { kSingle, kDialog, kNone };

// The defaults suit a window the system places and draws itself, with no border or pointer to
// change.
class Window {
 public:
  virtual ~Window() = default;
  // Takes effect at once; a native window that exists is rebuilt with the new style.
  virtual void SetBorderStyle(BorderStyle style) { static_cast<void>(style); }
  // Hides or shows the pointer while it is over the window's client area.
  virtual void SetPointerHidden(bool hidden) { static_cast<void>(hidden); }
  // Shows the window, centred on the screen the first time.
  virtual void Show() {}
};

// The display of the window: the screen mode, the screen itself and whatever the backend needs
// to show a frame on it. Only Present and PrepareFrames must be written; the rest have defaults
// for a backend that shows frames in whatever screen it has and never loses it.
//
// Failures that stop the intro are told in the backend's own words, as the user will read them
// (what its system said, where it said anything), through the `failure` argument.
class Display {
 public:
  virtual ~Display() = default;
  // Takes the screen for the window alone (full screen) or shows inside the window, as one of
  // many. In full screen the window is placed so that its client area starts at the screen's
  // top-left. False, with *failure, when the system refuses.
  virtual bool TakeScreen(bool full_screen, std::string* failure) {
    static_cast<void>(full_screen);
    static_cast<void>(failure);
    return true;
  }
  // Modes the screen offers, in its own order; asked only after SetMode refused one.
  virtual std::vector<ScreenMode> ListModes() { return {}; }
  // Sets the screen's mode in full screen. By default the screen stays as it is and every mode
  // is taken: the frame shows within whatever the screen has.
  virtual bool SetMode(ScreenMode mode) {
    static_cast<void>(mode);
    return true;
  }
  // Makes ready to show frames of width x height, the screen black. False, with *failure, when
  // the system cannot.
  virtual bool PrepareFrames(int width, int height, std::string* failure) = 0;
  // True when another program took the screen and what it showed is gone.
  virtual bool ScreenTaken() { return false; }
  // Asked after the screen was taken: gets it back, black; true when frames can show again.
  virtual bool RecoverScreen() { return true; }
  // Returns when the screen starts its next refresh; by default at once, for a backend that
  // cannot tell or whose Present waits for it.
  virtual void WaitForRefresh() {}
  // Shows a frame of RGB565 pixels (pitch in pixels) unscaled at the top-left of the window's
  // client area, clipped to it. Failures are silent: the frame is simply not shown.
  virtual void Present(const uint16_t* pixels, int width, int height, int pitch) = 0;
};

// One per process: the native message loop, the clock, the error box and the display.
class Host {
 public:
  virtual ~Host() = default;
  // Milliseconds from an arbitrary start; wraps around after 2^32.
  virtual uint32_t Milliseconds() = 0;
  // The application's title where the system shows one for the whole program (Windows: the
  // taskbar button); elsewhere nothing shows it.
  virtual void SetTitle(const std::string& title) { static_cast<void>(title); }
  virtual std::unique_ptr<Window> CreateWindow(const std::string& caption, int client_width,
                                               int client_height, WindowListener* listener) = 0;
  // Handles one pending message, if any; returns false when the queue was empty. Sets *quit
  // when the message was the request to end the message loop.
  virtual bool ProcessMessage(bool* quit) = 0;
  // Sleeps until a message arrives or `milliseconds` have passed, whichever comes first, to
  // within about a millisecond; with kWaitForever, until a message arrives. Input wakes it at
  // once.
  virtual void WaitMessage(uint32_t milliseconds) = 0;
  // Asks the message loop to end once the messages before this request are handled.
  virtual void PostQuit() = 0;
  // The default error box: modal, with an error icon and one button. Where the system has none,
  // one line on standard error.
  virtual void ShowErrorBox(const std::string& caption, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), message.c_str());
  }
  // Opens the display of the window; on failure returns null and sets *failure.
  virtual std::unique_ptr<Display> OpenDisplay(Window& window, std::string* failure) = 0;
};

}  // namespace velquor::platform
