// The platform boundary of the intro: everything the portable core needs from a display and its
// message loop, in one small interface, in words of its own rather than any one system's. Each
// backend (Win32 with DirectDraw, SDL2, a browser page, headless memory) implements it once;
// the core composes 16-bit frames in memory and only hands finished frames to the backend.
// Nothing above this header includes a platform header.
#pragma once

#include <cstdint>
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

class Window {
 public:
  virtual ~Window() = default;
  // Takes effect at once; a native window that exists is rebuilt with the new style.
  virtual void SetBorderStyle(BorderStyle style) = 0;
  // Hides or shows the pointer while it is over the window's client area.
  virtual void SetPointerHidden(bool hidden) = 0;
  // Shows the window, centred on the screen the first time.
  virtual void Show() = 0;
};

// Why no drawing device could be made.
enum class DeviceError {
  kLibraryMissing,  // the system's drawing library or its entry point is not there
  kCreateFailed,    // the device itself could not be created
  kTooOld,          // the device lacks the interfaces the intro draws with
};

// Which surface could not be made.
enum class SurfaceError { kNone, kVisible, kStaging };

// The drawing device of the display: owns the screen mode, the visible screen and whatever
// staging surfaces the backend needs to show a frame.
class VideoDevice {
 public:
  virtual ~VideoDevice() = default;
  // Takes the screen exclusively for the window (full screen) or shares it as a window client.
  // In full screen the window is placed so that its client area starts at the screen's top-left.
  virtual bool ClaimScreen(bool full_screen) = 0;
  // Modes the device offers, in its own order.
  virtual std::vector<ScreenMode> ListModes() = 0;
  virtual bool SetMode(ScreenMode mode) = 0;
  // The visible surface, clipped to the window, and the staging surfaces behind it, all cleared
  // to black, for frames of width x height.
  virtual SurfaceError CreateSurfaces(int width, int height) = 0;
  // True when another program took the screen and the surfaces lost their contents.
  virtual bool SurfacesLost() = 0;
  // Restores the surfaces and clears them to black; true when they are intact afterwards.
  virtual bool RestoreSurfaces() = 0;
  // Returns when the screen starts its next refresh (at once where the backend cannot tell).
  virtual void WaitForRefresh() = 0;
  // Shows a frame of RGB565 pixels (pitch in pixels) unscaled at the top-left of the window's
  // client area, clipped to it. Failures are silent: the frame is simply not shown.
  virtual void Present(const uint16_t* pixels, int width, int height, int pitch) = 0;
};

// One per process: the native message loop, the clock, the error box and the device factory.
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
  // The default error box: modal, with an error icon and one button.
  virtual void ShowErrorBox(const std::string& caption, const std::string& message) = 0;
  // Makes the drawing device for the window; on failure returns null and sets *error.
  virtual std::unique_ptr<VideoDevice> CreateVideoDevice(Window& window, DeviceError* error) = 0;
};

}  // namespace velquor::platform
