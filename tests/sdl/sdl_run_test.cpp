// The native program's own parts, the SDL2 host and the program entry, run without a display on
// SDL's dummy video and audio drivers: the intro draws its frames, and an Escape key that SDL
// delivers after about three seconds ends it with status 0. A host that watches the real one
// counts the frames it is handed and looks at what they show.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "dx/pixel.h"
#include "intro/program.h"
#include "intro/raster_wave.h"
#include "sdl_host.h"

namespace velquor {
namespace {

constexpr dx::Pixel kBar = dx::ToPixel(dx::FromBgrValue(kLineColourValue));
// Where the logo lies on the frame: 298 x 65 at (11, 87).
constexpr int kLogoLeft = 11, kLogoTop = 87, kLogoWidth = 298, kLogoHeight = 65;
constexpr uint32_t kEscapeAfterMilliseconds = 3000;
// A machine busy with other tests may start the intro late: Escape then waits for this many
// frames, checking again every 100 ms, but for no more than 20 s.
constexpr int kFramesBeforeEscape = 10;
constexpr uint32_t kRecheckMilliseconds = 100;
constexpr uint32_t kLatestEscapeMilliseconds = 20000;

// What the frames handed to the screen showed.
struct ShownFrames {
  std::atomic<int> count = 0;  // also read by SDL's timer thread
  int with_band = 0;           // frames with the raster band's colour
  int with_logo = 0;  // frames with other colours than black and the band's in the logo's area
};

// Hands every call on to the real SDL2 device and notes what each presented frame shows.
class WatchedDevice : public platform::Display {
 public:
  WatchedDevice(std::unique_ptr<platform::Display> device, ShownFrames& shown)
      : device_(std::move(device)), shown_(shown) {}

  bool TakeScreen(bool full_screen, std::string* failure) override {
    return device_->TakeScreen(full_screen, failure);
  }
  std::vector<platform::ScreenMode> ListModes() override { return device_->ListModes(); }
  bool SetMode(platform::ScreenMode mode) override { return device_->SetMode(mode); }
  bool PrepareFrames(int width, int height, std::string* failure) override {
    return device_->PrepareFrames(width, height, failure);
  }
  bool ScreenTaken() override { return device_->ScreenTaken(); }
  bool RecoverScreen() override { return device_->RecoverScreen(); }
  void WaitForRefresh() override { device_->WaitForRefresh(); }
  void Present(const uint16_t* pixels, int width, int height, int pitch) override {
    ++shown_.count;
    bool band = false;
    bool logo = false;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint16_t pixel = pixels[y * pitch + x];
        band |= pixel == kBar;
        const bool in_logo = x >= kLogoLeft && x < kLogoLeft + kLogoWidth && y >= kLogoTop &&
                             y < kLogoTop + kLogoHeight;
        logo |= in_logo && pixel != 0 && pixel != kBar;
      }
    }
    shown_.with_band += band ? 1 : 0;
    shown_.with_logo += logo ? 1 : 0;
    device_->Present(pixels, width, height, pitch);
  }

 private:
  std::unique_ptr<platform::Display> device_;
  ShownFrames& shown_;
};

class WatchedSdlHost : public sdl::SdlHost {
 public:
  std::unique_ptr<platform::Display> OpenDisplay(platform::Window& window,
                                                 std::string* failure) override {
    std::unique_ptr<platform::Display> device = SdlHost::OpenDisplay(window, failure);
    if (device == nullptr) return nullptr;
    return std::make_unique<WatchedDevice>(std::move(device), shown);
  }
  void ShowErrorBox(const std::string& caption, const std::string& message) override {
    error_boxes.push_back(caption + ": " + message);
    SdlHost::ShowErrorBox(caption, message);
  }

  ShownFrames shown;
  std::vector<std::string> error_boxes;
};

struct EscapeTimer {
  const ShownFrames* shown;
  uint32_t started;
};

// Runs on SDL's timer thread; SDL_PushEvent may be called from any thread.
uint32_t PressEscape(uint32_t /*interval*/, void* parameter) {
  const auto& timer = *static_cast<const EscapeTimer*>(parameter);
  if (timer.shown->count < kFramesBeforeEscape &&
      SDL_GetTicks() - timer.started < kLatestEscapeMilliseconds) {
    return kRecheckMilliseconds;
  }
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  event.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&event);
  return 0;  // once
}

TEST(SdlProgram, DrawsFramesAndEndsWithStatusZeroOnEscape) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  WatchedSdlHost host;
  ASSERT_TRUE(host.Ready()) << SDL_GetError();
  EscapeTimer escape{&host.shown, SDL_GetTicks()};
  const SDL_TimerID timer = SDL_AddTimer(kEscapeAfterMilliseconds, PressEscape, &escape);
  ASSERT_NE(timer, 0) << SDL_GetError();

  const auto started = std::chrono::steady_clock::now();
  const int status = RunIntro(host);
  const auto elapsed = std::chrono::steady_clock::now() - started;
  // The timer must not outlive `escape` if the intro ended some other way.
  SDL_RemoveTimer(timer);

  EXPECT_EQ(status, 0);
  EXPECT_GE(elapsed, std::chrono::milliseconds(kEscapeAfterMilliseconds));
  EXPECT_LT(elapsed, std::chrono::milliseconds(kLatestEscapeMilliseconds + 10000))
      << "the intro went on long after Escape";
  EXPECT_TRUE(host.error_boxes.empty()) << host.error_boxes.front();
  // The start frame comes 1.5 s after the timer starts, at one tick per 15 ms: about a hundred
  // frames follow before Escape on an idle machine.
  EXPECT_GE(host.shown.count.load(), kFramesBeforeEscape);
  EXPECT_EQ(host.shown.with_band, host.shown.count.load());
  EXPECT_EQ(host.shown.with_logo, host.shown.count.load());
}

}  // namespace
}  // namespace velquor
