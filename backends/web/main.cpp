// The browser program entry. A page must not block, so instead of the message loop the intro
// runs from the browser's animation frames: each one sets the clock, hands over the queued
// keys and gives the loop its idle time, and the frame timer ticks when at least 15 ms have
// passed since the previous tick began, as everywhere. The intro starts at once where the
// browser allows sound; otherwise the page shows a prompt and starts it, from its first black
// ticks, at the first click or key press.
//
// Arguments (the page makes them from its address):
//   --steady      the clock advances 15 ms per animation frame instead of following real time,
//                 so ticks are counted exactly as the capture command counts them
//   --until N     with --steady: hurry to counted tick N, many steps per animation frame, and
//                 stop the clock there, holding that frame
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "canvas.h"
#include "intro/program.h"
#include "start_prompt.h"
#include "web_host.h"

// clang-format off
EM_JS(void, velquor_report_state, (const char* state), {
  document.documentElement.dataset.state = UTF8ToString(state);
});

EM_JS(void, velquor_report_tick, (long tick), {
  document.documentElement.dataset.tick = tick;
});

// The window's caption becomes the page's title; a window that hides the pointer hides it over
// the canvas.
EM_JS(void, velquor_show_window, (const char* caption, int pointer_hidden), {
  document.title = UTF8ToString(caption);
  Module.canvas.style.cursor = pointer_hidden ? "none" : "";
});

EM_JS(int, velquor_sound_allowed, (), {
  return Module.audioContext && Module.audioContext.state === "running" ? 1 : 0;
});

// The first click or key press lets the page's sound start, then starts the intro.
EM_JS(void, velquor_start_on_gesture, (), {
  document.documentElement.dataset.state = "prompt";
  const start = (event) => {
    event.preventDefault();
    removeEventListener("pointerdown", start);
    removeEventListener("keydown", start);
    const begin = () => _velquor_start();
    if (Module.audioContext) Module.audioContext.resume().then(begin, begin); else begin();
  };
  addEventListener("pointerdown", start);
  addEventListener("keydown", start);
});
// clang-format on

namespace velquor::web {
namespace {

constexpr uint32_t kTickMilliseconds = 15;
// Steady steps per animation frame on the way to a held tick: a few milliseconds of work, so the
// page still answers while it hurries.
constexpr int kHurriedSteps = 32;
constexpr int kWidth = 320;
constexpr int kHeight = 240;

// The browser's time in milliseconds as the intro's 32-bit clock, which wraps.
uint32_t ClockMilliseconds(double time) {
  return static_cast<uint32_t>(static_cast<uint64_t>(time));
}

struct Settings {
  bool steady = false;
  long until = -1;  // no limit
};

class Page {
 public:
  explicit Page(Settings settings) : settings_(settings) {}

  void ShowPrompt() { canvas_.Show(StartPrompt(kWidth, kHeight), kWidth, kHeight); }

  void Start() {
    if (application_ != nullptr) return;
    canvas_.Clear();
    // The steady clock starts at zero, as the capture command's does; the real one at the
    // browser's time now, so the frame timer starts from the moment the intro does.
    if (!settings_.steady) host_.SetTime(ClockMilliseconds(emscripten_get_now()));
    application_ = std::make_unique<forms::TApplication>(host_);
    form_ = StartIntro(*application_);
    const headless::HeadlessWindow* window = host_.MainWindow();
    if (window != nullptr) velquor_show_window(window->caption.c_str(), window->pointer_hidden);
    velquor_report_state("running");
    emscripten_request_animation_frame_loop(AnimationFrame, this);
  }

  void PostKey(uint16_t key) {
    if (application_ != nullptr) host_.PostKey(key);
  }
  void PostActivate(bool active) {
    if (application_ != nullptr) host_.PostActivate(active);
  }

 private:
  static EM_BOOL AnimationFrame(double time, void* page) {
    return static_cast<Page*>(page)->Frame(time) ? EM_TRUE : EM_FALSE;
  }

  // One animation frame; false once the intro has ended.
  bool Frame(double time) {
    application_->ProcessMessages();
    const bool hurry = settings_.steady && settings_.until >= 0;
    for (int step = 0; step < (hurry ? kHurriedSteps : 1); ++step) {
      if (application_->Terminated() || holding_) break;
      Step(time);
    }
    if (host_.screen.presents != presents_shown_) {
      presents_shown_ = host_.screen.presents;
      canvas_.Show(host_.screen.pixels, host_.screen.mode.width, host_.screen.mode.height);
    }
    if (!application_->Terminated()) return true;
    End();
    return false;
  }

  // The clock moves on and the loop gets its idle time, in which the frame timer may tick.
  void Step(double time) {
    const int32_t counter = form_->FrameCounter();
    if (settings_.steady) {
      host_.Advance(kTickMilliseconds);
    } else {
      // An animation frame's time is when the frame began, which can lie a little before the
      // moment the intro started: the clock never goes back.
      const uint32_t now = ClockMilliseconds(time);
      if (static_cast<int32_t>(now - host_.Milliseconds()) > 0) host_.SetTime(now);
    }
    application_->Idle();
    if (form_->FrameCounter() != counter) CountTick();
  }

  void CountTick() {
    if (!settings_.steady) return;
    velquor_report_tick(tick_);
    if (tick_ == settings_.until) holding_ = true;
    ++tick_;
  }

  // Escape: the window goes, and with it the music; the page is left black.
  void End() {
    form_->Destroy();
    form_.reset();
    canvas_.Clear();
    velquor_report_state("ended");
  }

  Settings settings_;
  WebHost host_;
  Canvas canvas_;
  std::unique_ptr<forms::TApplication> application_;
  std::unique_ptr<TfrmMain> form_;
  long tick_ = 0;
  bool holding_ = false;
  int presents_shown_ = 0;
};

// Made once and kept for as long as the page is open.
Page* the_page = nullptr;

Settings ParseArguments(int argc, char** argv) {
  Settings settings;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--steady") == 0) {
      settings.steady = true;
    } else if (std::strcmp(argv[i], "--until") == 0 && i + 1 < argc) {
      settings.until = std::strtol(argv[++i], nullptr, 10);
    }
  }
  return settings;
}

}  // namespace
}  // namespace velquor::web

extern "C" {

EMSCRIPTEN_KEEPALIVE void velquor_start() {
  velquor::web::the_page->Start();
}

// Key-down events, with virtual-key numbers; keys the intro does not know are not passed on.
EMSCRIPTEN_KEEPALIVE void velquor_key(int key) {
  velquor::web::the_page->PostKey(static_cast<uint16_t>(key));
}

EMSCRIPTEN_KEEPALIVE void velquor_activate(int active) {
  velquor::web::the_page->PostActivate(active != 0);
}
}

int main(int argc, char** argv) {
  velquor::web::the_page = new velquor::web::Page(velquor::web::ParseArguments(argc, argv));
  if (velquor_sound_allowed() != 0) {
    velquor::web::the_page->Start();
  } else {
    velquor::web::the_page->ShowPrompt();
    velquor_start_on_gesture();
  }
  return 0;
}
