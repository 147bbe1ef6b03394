// The headless backend: a host without a screen for tests, the capture command and benchmarks.
// The clock is driven by the caller, messages (keys, activation, close) are queued by the caller,
// error boxes are recorded, and the drawing device shows frames into an in-memory screen of the
// mode it was set to. Device faults (a missing library, refused modes, lost surfaces) can be
// arranged, so every path of the display can run without hardware.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace velquor::headless {

struct DeviceSettings {
  // Modes the device lists and accepts; the desktop's own comes first, as drivers list it.
  std::vector<platform::ScreenMode> modes = {{640, 480, 32}, {320, 240, 16}, {640, 480, 16}};
  // Arranged failures, each in the words given here; none while empty. The in-memory screen
  // itself never fails.
  std::string open_failure;    // the display cannot be opened
  std::string screen_failure;  // the screen cannot be taken
  std::string frames_failure;  // frames cannot be made ready
};

struct ErrorBox {
  std::string caption;
  std::string message;
};

class HeadlessScreen {
 public:
  platform::ScreenMode mode;
  std::vector<uint16_t> pixels;  // mode.width x mode.height
  int presents = 0;
  int refresh_waits = 0;
  bool lost = false;       // another program holds the screen
  bool restorable = true;  // whether restoring brings the surfaces back

  uint16_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * mode.width + x]; }
};

class HeadlessWindow : public platform::Window {
 public:
  void SetBorderStyle(platform::BorderStyle style) override { border_style = style; }
  void SetPointerHidden(bool hidden) override { pointer_hidden = hidden; }
  void Show() override { shown = true; }

  std::string caption;
  platform::BorderStyle border_style = platform::BorderStyle::kSingle;
  bool pointer_hidden = false;
  bool shown = false;
};

class HeadlessHost : public platform::Host {
 public:
  DeviceSettings device_settings;
  HeadlessScreen screen;
  std::vector<ErrorBox> error_boxes;

  void SetTime(uint32_t milliseconds) { now_ = milliseconds; }
  void Advance(uint32_t milliseconds) { now_ += milliseconds; }
  // With this on, a timed wait with nothing queued moves the clock on by its whole length, as
  // if the program had slept that long; off (the default), waits return at once and only the
  // caller moves the clock. A wait without a time limit never moves it.
  void SetSleepsMoveClock(bool on) { sleeps_move_clock_ = on; }
  void PostKey(uint16_t virtual_key);
  void PostActivate(bool active);
  void PostClose();
  HeadlessWindow* MainWindow() const { return window_; }

  uint32_t Milliseconds() override { return now_; }
  std::unique_ptr<platform::Window> CreateWindow(const std::string& caption, int client_width,
                                                 int client_height,
                                                 platform::WindowListener* listener) override;
  bool ProcessMessage(bool* quit) override;
  // Nothing arrives while the caller is not driving: returns at once.
  void WaitMessage(uint32_t milliseconds) override;
  void PostQuit() override;
  void ShowErrorBox(const std::string& caption, const std::string& message) override;
  std::unique_ptr<platform::Display> OpenDisplay(platform::Window& window,
                                                 std::string* failure) override;

 private:
  enum class MessageKind { kKey, kActivate, kClose, kQuit };
  struct Message {
    MessageKind kind;
    uint16_t value;
  };

  uint32_t now_ = 0;
  bool sleeps_move_clock_ = false;
  std::deque<Message> messages_;
  platform::WindowListener* listener_ = nullptr;
  HeadlessWindow* window_ = nullptr;
};

}  // namespace velquor::headless
