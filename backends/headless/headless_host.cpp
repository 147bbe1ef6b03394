/*
 * Plays the part of a windowing system entirely in memory. Posted input waits in one queue, and
 * ProcessMessage hands it to the listener given to CreateWindow, one message per call, oldest
 * first. A display opened here works directly on the host's own settings and screen, so a caller
 * can arrange faults or read pixels while it is in use. After a mode change, PrepareFrames must
 * run before Present, since it fits the pixel buffer to the new mode.
 */
#include "headless_host.h"

#include <algorithm>

namespace velquor::headless {
namespace {

// Fails, in the words the settings give, when they arrange it.
bool Arranged(const std::string& arranged_failure, std::string* failure) {
  // On success the failure string is not touched and keeps whatever the caller had in it.
  if (arranged_failure.empty()) return true;
  *failure = arranged_failure;
  return false;
}

class HeadlessDisplay : public platform::Display {
 public:
  // Both references point into the host, which must therefore outlive the display.
  HeadlessDisplay(const DeviceSettings& settings, HeadlessScreen& screen)
      : settings_(settings), screen_(screen) {}

  bool TakeScreen(bool full_screen, std::string* failure) override {
    full_screen_ = full_screen;
    return Arranged(settings_.screen_failure, failure);
  }
  std::vector<platform::ScreenMode> ListModes() override { return settings_.modes; }
  bool SetMode(platform::ScreenMode mode) override {
    const auto& modes = settings_.modes;
    if (std::find(modes.begin(), modes.end(), mode) == modes.end()) return false;
    // Only the mode changes here; the pixels keep their old size until Clear runs.
    screen_.mode = mode;
    return true;
  }
  bool PrepareFrames(int width, int height, std::string* failure) override {
    if (!Arranged(settings_.frames_failure, failure)) return false;
    // A windowed display shows into a window the size of its frames.
    if (!full_screen_) screen_.mode = {width, height, 16};
    Clear();
    return true;
  }
  bool ScreenTaken() override { return screen_.lost; }
  bool RecoverScreen() override {
    if (!screen_.restorable) return false;
    screen_.lost = false;
    Clear();
    return true;
  }
  void WaitForRefresh() override { ++screen_.refresh_waits; }
  void Present(const uint16_t* pixels, int width, int height, int pitch) override {
    // A frame for a lost screen is dropped and not counted as a present.
    if (screen_.lost) return;
    // The frame is cropped to the screen: 640 x 480 pixels on a 320 x 240 mode show their top left
    // quarter. A frame smaller than the screen leaves the pixels beyond it as they were. The pitch
    // counts pixels, not bytes.
    const int columns = std::min(width, screen_.mode.width);
    const int rows = std::min(height, screen_.mode.height);
    for (int y = 0; y < rows; ++y) {
      std::copy(pixels + static_cast<size_t>(y) * pitch,
                pixels + static_cast<size_t>(y) * pitch + columns,
                screen_.pixels.begin() + static_cast<ptrdiff_t>(y) * screen_.mode.width);
    }
    ++screen_.presents;
  }

 private:
  void Clear() {
    screen_.pixels.assign(static_cast<size_t>(screen_.mode.width) * screen_.mode.height, 0);
  }

  const DeviceSettings& settings_;
  HeadlessScreen& screen_;
  bool full_screen_ = false;
};

}  // namespace

void HeadlessHost::PostKey(uint16_t virtual_key) {
  messages_.push_back({MessageKind::kKey, virtual_key});
}

void HeadlessHost::PostActivate(bool active) {
  messages_.push_back({MessageKind::kActivate, static_cast<uint16_t>(active)});
}

void HeadlessHost::PostClose() {
  messages_.push_back({MessageKind::kClose, 0});
}

void HeadlessHost::PostQuit() {
  messages_.push_back({MessageKind::kQuit, 0});
}

std::unique_ptr<platform::Window> HeadlessHost::CreateWindow(const std::string& caption, int, int,
                                                             platform::WindowListener* listener) {
  auto window = std::make_unique<HeadlessWindow>();
  window->caption = caption;
  // The caller owns the window; the host keeps plain pointers to it and to the listener, and a
  // second call replaces both.
  window_ = window.get();
  listener_ = listener;
  return window;
}

bool HeadlessHost::ProcessMessage(bool* quit) {
  if (messages_.empty()) return false;
  const Message message = messages_.front();
  // Taken off the queue before the listener runs, so a handler may post or process further
  // messages without meeting this one again.
  messages_.pop_front();
  switch (message.kind) {
    case MessageKind::kKey:
      if (listener_ != nullptr) listener_->OnKeyDown(message.value);
      break;
    case MessageKind::kActivate:
      if (listener_ != nullptr) listener_->OnActivate(message.value != 0);
      break;
    case MessageKind::kClose:
      if (listener_ != nullptr) listener_->OnCloseRequest();
      break;
    case MessageKind::kQuit:
      *quit = true;
      break;
  }
  return true;
}

void HeadlessHost::WaitMessage(uint32_t milliseconds) {
  if (sleeps_move_clock_ && milliseconds != platform::kWaitForever && messages_.empty()) {
    now_ += milliseconds;
  }
}

void HeadlessHost::ShowErrorBox(const std::string& caption, const std::string& message) {
  error_boxes.push_back({caption, message});
}

std::unique_ptr<platform::Display> HeadlessHost::OpenDisplay(platform::Window&,
                                                             std::string* failure) {
  if (!Arranged(device_settings.open_failure, failure)) return nullptr;
  return std::make_unique<HeadlessDisplay>(device_settings, screen);
}

}  // namespace velquor::headless
