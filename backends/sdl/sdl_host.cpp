#include "sdl_host.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "end_signals.h"

namespace velquor::sdl {
namespace {

// What failed, and what SDL said about it, as the user is told.
bool Failed(const std::string& what, std::string* failure) {
  *failure = what + ": " + SDL_GetError();
  return false;
}

class SdlWindow : public platform::Window {
 public:
  explicit SdlWindow(SDL_Window* window) : window_(window) {}
  ~SdlWindow() override { SDL_DestroyWindow(window_); }

  void SetBorderStyle(platform::BorderStyle style) override {
    SDL_SetWindowBordered(window_, style == platform::BorderStyle::kNone ? SDL_FALSE : SDL_TRUE);
  }
  void SetPointerHidden(bool hidden) override { SDL_ShowCursor(hidden ? SDL_DISABLE : SDL_ENABLE); }
  void Show() override {
    SDL_Rect bounds;
    const int display = SDL_GetWindowDisplayIndex(window_);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    const bool covers_screen = SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) == 0 &&
                               width == bounds.w && height == bounds.h;
    if (covers_screen) {
      SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    } else if (!shown_) {
      SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    shown_ = true;
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
  }

 private:
  SDL_Window* window_;
  bool shown_ = false;
};

// SDL's renderers keep their textures and nothing takes the screen from this program, and the
// renderer waits for the refresh inside its present (it is made with vsync where it can be): the
// display's defaults serve for those.
class SdlDisplay : public platform::Display {
 public:
  explicit SdlDisplay(SDL_Window* window) : window_(window) {}
  ~SdlDisplay() override {
    DestroySurfaces();
    // Leaving full screen gives the desktop its own mode back.
    SDL_SetWindowFullscreen(window_, 0);
  }

  bool TakeScreen(bool full_screen, std::string*) override {
    full_screen_ = full_screen;
    return true;
  }
  std::vector<platform::ScreenMode> ListModes() override {
    std::vector<platform::ScreenMode> modes;
    const int display = SDL_GetWindowDisplayIndex(window_);
    const int count = SDL_GetNumDisplayModes(display < 0 ? 0 : display);
    for (int index = 0; index < count; ++index) {
      SDL_DisplayMode mode;
      if (SDL_GetDisplayMode(display < 0 ? 0 : display, index, &mode) != 0) continue;
      // Every mode shows 16-bit frames: the renderer converts them.
      modes.push_back({mode.w, mode.h, 16});
    }
    return modes;
  }
  bool SetMode(platform::ScreenMode mode) override {
    if (mode.bits_per_pixel != 16) return false;
    const int display = SDL_GetWindowDisplayIndex(window_);
    SDL_DisplayMode wanted{0, mode.width, mode.height, 0, nullptr};
    SDL_DisplayMode closest;
    const bool exact = SDL_GetClosestDisplayMode(display < 0 ? 0 : display, &wanted, &closest) &&
                       closest.w == mode.width && closest.h == mode.height;
    if (exact && SDL_SetWindowDisplayMode(window_, &closest) == 0 &&
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) == 0) {
      return true;
    }
    // The mode cannot be had: a borderless window covering the screen in the desktop's own
    // mode, with the frame scaled up in whole steps. Covering the screen ourselves rather than
    // asking for SDL's desktop full screen works with and without a window manager.
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0) return false;
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    return true;
  }
  bool PrepareFrames(int width, int height, std::string* failure) override {
    DestroySurfaces();
    // A window client shows the frame one to one in a window of its size.
    if (!full_screen_) SDL_SetWindowSize(window_, width, height);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) return Failed("SDL cannot make a renderer for the window", failure);
    SDL_RenderSetLogicalSize(renderer_, width, height);
    SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
    if (texture_ == nullptr) {
      return Failed("SDL cannot make a texture of " + std::to_string(width) + "x" +
                        std::to_string(height) + " RGB565 pixels",
                    failure);
    }
    width_ = width;
    height_ = height;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    return true;
  }
  void Present(const uint16_t* pixels, int width, int height, int pitch) override {
    if (texture_ == nullptr) return;
    const SDL_Rect area{0, 0, width < width_ ? width : width_, height < height_ ? height : height_};
    SDL_UpdateTexture(texture_, &area, pixels, pitch * static_cast<int>(sizeof(uint16_t)));
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

 private:
  void DestroySurfaces() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    texture_ = nullptr;
    renderer_ = nullptr;
  }

  SDL_Window* window_;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  bool full_screen_ = false;
};

// Windows' virtual-key numbers for the SDL keys; letters and digits share their ASCII codes.
uint16_t VirtualKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
      return platform::kKeyEscape;
    case SDLK_SPACE:
      return platform::kKeySpace;
    case SDLK_RETURN:
      return platform::kKeyReturn;
    default:
      break;
  }
  if (key >= 'a' && key <= 'z') return static_cast<uint16_t>(key - 'a' + 'A');
  if (key >= '0' && key <= '9') return static_cast<uint16_t>(key);
  return 0;
}

constexpr int kEndSignalCheckMilliseconds = 100;

using Clock = std::chrono::steady_clock;

std::chrono::milliseconds WholeMilliseconds(Clock::time_point moment) {
  return std::chrono::floor<std::chrono::milliseconds>(moment.time_since_epoch());
}

bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] != '\0';
}

// Without a display SDL would fall back to drawing off screen, and the intro would run unseen
// and beyond the keyboard's reach. Unless the user names a video driver, SDL may only try the
// displays the environment names, and none means no intro.
void ReportNoDisplay(const std::string& why) {
  std::fprintf(stderr,
               "velquor: no display to show the intro on (%s): run it in a desktop session or "
               "over ssh -X, or pick a video driver with SDL_VIDEODRIVER\n",
               why.c_str());
}

// The displays the environment names: SDL's names for their drivers, in SDL's own order, and
// the variables as the user set them. Both empty for none.
struct NamedDisplays {
  std::string drivers;
  std::string variables;
};

NamedDisplays DisplaysNamed() {
  NamedDisplays named;
  const auto add = [&named](const char* driver, const char* variable) {
    if (!Set(variable)) return;
    if (!named.drivers.empty()) {
      named.drivers += ',';
      named.variables += " or ";
    }
    named.drivers += driver;
    named.variables.append(variable).append("=").append(std::getenv(variable));
  };
  add("x11", "DISPLAY");
  add("wayland", "WAYLAND_DISPLAY");
  return named;
}

}  // namespace

SdlHost::SdlHost() {
  // The end signals are the program's to handle (end_signals.h), not SDL's.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  const bool driver_chosen = Set("SDL_VIDEODRIVER");
  const NamedDisplays named = DisplaysNamed();
  if (!driver_chosen) {
    if (named.drivers.empty()) {
      ReportNoDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
      return;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, named.drivers.c_str());
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (driver_chosen) {
      std::fprintf(stderr, "velquor: cannot start SDL video: %s\n", SDL_GetError());
    } else {
      ReportNoDisplay("cannot open " + named.variables);
    }
    return;
  }
  quit_event_ = SDL_RegisterEvents(1);
  ready_ = quit_event_ != static_cast<uint32_t>(-1);
}

SdlHost::~SdlHost() {
  SDL_Quit();
}

uint32_t SdlHost::Milliseconds() {
  return static_cast<uint32_t>(WholeMilliseconds(Clock::now()).count());
}

std::unique_ptr<platform::Window> SdlHost::CreateWindow(const std::string& caption,
                                                        int client_width, int client_height,
                                                        platform::WindowListener* listener) {
  listener_ = listener;
  window_ = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             client_width, client_height, SDL_WINDOW_HIDDEN);
  if (window_ == nullptr) {
    std::fprintf(stderr, "velquor: cannot make the window: %s\n", SDL_GetError());
    return nullptr;
  }
  return std::make_unique<SdlWindow>(window_);
}

bool SdlHost::ProcessMessage(bool* quit) {
  // An end signal is the close command, given once; the intro then closes as on Escape.
  if (CaughtEndSignal() != 0 && !end_signal_reported_ && listener_ != nullptr) {
    end_signal_reported_ = true;
    listener_->OnCloseRequest();
    return true;
  }
  SDL_Event event;
  if (!SDL_PollEvent(&event)) return false;
  if (event.type == quit_event_) {
    *quit = true;
    return true;
  }
  if (listener_ == nullptr) return true;
  switch (event.type) {
    case SDL_KEYDOWN:
      if (const uint16_t key = VirtualKey(event.key.keysym.sym)) listener_->OnKeyDown(key);
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) listener_->OnActivate(true);
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) listener_->OnActivate(false);
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) listener_->OnCloseRequest();
      break;
    case SDL_QUIT:
      listener_->OnCloseRequest();
      break;
    default:
      break;
  }
  return true;
}

void SdlHost::WaitMessage(uint32_t milliseconds) {
  // Bounded: a caught end signal cannot wake SDL's wait, so it is looked for this often.
  const auto bound = static_cast<uint32_t>(kEndSignalCheckMilliseconds);
  const Clock::time_point now = Clock::now();
  // The wait ends as the clock turns to the millisecond it reads now plus `milliseconds`, not
  // that long after this moment: a wait begun late in a millisecond would otherwise end in
  // the next one, and a tick due on it would come a millisecond late.
  const Clock::time_point due(
      WholeMilliseconds(now) +
      std::chrono::milliseconds(milliseconds < bound ? milliseconds : bound));
  // SDL's own wait counts whole milliseconds of a clock of its own, and may overrun by one:
  // it stops a millisecond short, and a plain sleep, which wakes for nothing else, takes the
  // rest.
  const auto ahead =
      std::chrono::floor<std::chrono::milliseconds>(due - now) - std::chrono::milliseconds(1);
  if (ahead.count() > 0 && SDL_WaitEventTimeout(nullptr, static_cast<int>(ahead.count())) == 1) {
    return;
  }
  std::this_thread::sleep_until(due);
}

void SdlHost::PostQuit() {
  SDL_Event event{};
  event.type = quit_event_;
  SDL_PushEvent(&event);
}

void SdlHost::ShowErrorBox(const std::string& caption, const std::string& message) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), message.c_str(), window_);
}

std::unique_ptr<platform::Display> SdlHost::OpenDisplay(platform::Window&, std::string* failure) {
  if (window_ == nullptr) {
    *failure = "SDL has no window to show the intro in";
    return nullptr;
  }
  return std::make_unique<SdlDisplay>(window_);
}

}  // namespace velquor::sdl
