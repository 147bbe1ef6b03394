// The browser program entry. A page must not block, so the message loop runs in turns that the
// page schedules: each turn hands over the queued keys, sets the clock and gives the loop its
// idle time, in which the frame timer ticks when at least 15 ms have passed since the previous
// tick began, as everywhere. The next turn is due when the loop's wait ends, so the ticks follow
// the clock whatever the display's refresh rate; each animation frame shows the newest frame.
// The intro starts at once where the browser allows sound; otherwise the page shows a prompt and
// starts it, from its first black ticks, at the first click or key press, and again after Escape.
//
// Arguments (the page makes them from its address):
//   --steady      the clock advances 15 ms per animation frame instead of following real time,
//                 so ticks are counted exactly as the capture command counts them
//   --until N     with --steady: hurry to counted tick N, many steps per animation frame, and
//                 stop the clock there, holding that frame
//   --touch       the page is worked by touch: its prompts say "tap"
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "canvas.h"
#include "intro/program.h"
#include "linked_library_services.h"
#include "start_prompt.h"
#include "web_host.h"

// clang-format off
EM_JS(void, velquor_report_state, (const char* state), {
  document.documentElement.dataset.state = UTF8ToString(state);
});

// A start counts its ticks afresh.
EM_JS(void, velquor_report_start, (), {
  document.documentElement.dataset.state = "running";
  delete document.documentElement.dataset.tick;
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

// The intro has ended: the pointer comes back and the sound rests until the intro starts again.
EM_JS(void, velquor_release_page, (), {
  Module.canvas.style.cursor = "";
  if (Module.audioContext) Module.audioContext.suspend();
});

// The first click, tap or key press lets the page's sound start, then starts the intro. Keys
// that only change others (Shift and the like), Tab and Escape start nothing. A mouse acts as
// its button goes down, a finger or pen as it lifts: browsers let sound start at those moments.
EM_JS(void, velquor_start_on_gesture, (), {
  const ignored = ["Shift", "Control", "Alt", "AltGraph", "Meta", "OS", "Hyper", "Super", "Fn",
    "CapsLock", "NumLock", "ScrollLock", "Tab", "Escape", "Dead", "Unidentified"];
  const events = ["pointerdown", "pointerup", "keydown"];
  const start = (event) => {
    if (event.type === "keydown" && (ignored.includes(event.key) || event.repeat)) return;
    const lifts = event.pointerType !== "mouse";
    if (event.type === "pointerdown" && lifts || event.type === "pointerup" && !lifts) return;
    event.preventDefault();
    for (const type of events) removeEventListener(type, start);
    const begin = () => _velquor_start();
    if (Module.audioContext) Module.audioContext.resume().then(begin, begin); else begin();
  };
  for (const type of events) addEventListener(type, start);
});
// clang-format on

namespace velquor::web {
namespace {

constexpr uint32_t kTickMilliseconds = 15;
// Steady steps per animation frame on the way to a held tick: a few milliseconds of work, so the
// page still answers while it hurries.
constexpr int kHurriedSteps = 32;
// How much before a turn is due the browser's timer is asked to bring it, in milliseconds.
constexpr double kTimerMargin = 1;

// The browser's time in milliseconds as the intro's 32-bit clock, which wraps.
uint32_t ClockMilliseconds(double time) {
  return static_cast<uint32_t>(static_cast<uint64_t>(time));
}

struct Settings {
  bool steady = false;
  long until = -1;  // no limit
  bool touch = false;
};

class Page {
 public:
  explicit Page(Settings settings) : settings_(settings) {}

  void ShowPrompt(const char* prompt) {
    const TextLine line = StartPrompt(prompt);
    canvas_.ShowText(line.pixels, line.width, line.height, prompt);
    velquor_start_on_gesture();
  }

  void Start() {
    if (application_ != nullptr) return;
    canvas_.Clear();
    // Every start is the whole intro: a fresh host, whose steady clock starts at zero as the
    // capture command's does, and whose real one at the browser's time now, so the frame timer
    // starts from the moment the intro does.
    host_ = std::make_unique<WebHost>();
    if (!settings_.steady) host_->SetTime(ClockMilliseconds(emscripten_get_now()));
    tick_ = 0;
    holding_ = false;
    presents_shown_ = 0;
    application_ = std::make_unique<forms::TApplication>(*host_);
    form_ = StartIntro(*application_, services_);
    const headless::HeadlessWindow* window = host_->MainWindow();
    if (window != nullptr) velquor_show_window(window->caption.c_str(), window->pointer_hidden);
    velquor_report_start();
    if (!animating_) emscripten_request_animation_frame_loop(AnimationFrame, this);
    animating_ = true;
    if (!settings_.steady) Turn();
  }

  void PostKey(uint16_t key) {
    if (application_ == nullptr) return;
    host_->PostKey(key);
    WakeNow();
  }
  void PostActivate(bool active) {
    if (application_ == nullptr) return;
    host_->PostActivate(active);
    WakeNow();
  }

 private:
  static EM_BOOL AnimationFrame(double, void* page) {
    return static_cast<Page*>(page)->Frame() ? EM_TRUE : EM_FALSE;
  }
  static void Wake(void* page) {
    auto* self = static_cast<Page*>(page);
    self->wake_ = 0;
    self->Turn();
  }

  // One animation frame shows the newest frame; with the steady clock it also moves the loop
  // on. False once the intro has ended.
  bool Frame() {
    if (application_ != nullptr && settings_.steady) {
      application_->ProcessMessages();
      for (int step = 0; step < (settings_.until >= 0 ? kHurriedSteps : 1); ++step) {
        if (application_->Terminated() || holding_) break;
        host_->Advance(kTickMilliseconds);
        Idle();
      }
      if (application_->Terminated()) End();
    }
    animating_ = application_ != nullptr;
    if (!animating_) return false;
    if (host_->screen.presents != presents_shown_) {
      presents_shown_ = host_->screen.presents;
      canvas_.Show(host_->screen.pixels, host_->screen.mode.width, host_->screen.mode.height);
    }
    return true;
  }

  // One turn of the loop on the real clock, and the next one scheduled for when its wait ends.
  // The clock is set first: a timer started again by an activation starts from now.
  void Turn() {
    const double now = emscripten_get_now();
    host_->SetTime(ClockMilliseconds(now));
    application_->ProcessMessages();
    if (!application_->Terminated()) {
      Idle();
      ScheduleTurn(std::floor(now), host_->TakeWait());
    }
    if (application_->Terminated()) End();
  }

  // A wait without a limit lasts until an event wakes the loop. Otherwise the browser's timer,
  // which counts whole milliseconds and often comes up to one late, brings the turn to a little
  // before it is due, and turns at once, between other events, finish the wait: a tick read a
  // millisecond late would come a millisecond late for good, lateness not being made up.
  void ScheduleTurn(double clock, uint32_t wait) {
    if (wait == platform::kWaitForever) return;
    const double remaining = clock + wait - emscripten_get_now() - kTimerMargin;
    wake_immediate_ = remaining < 1;
    wake_ = wake_immediate_ ? emscripten_set_immediate(Wake, this)
                            : emscripten_set_timeout(Wake, remaining, this);
  }

  // An event the loop must answer now: the scheduled turn comes early.
  void WakeNow() {
    if (settings_.steady) return;  // the next animation frame takes it
    if (wake_ != 0) {
      if (wake_immediate_)
        emscripten_clear_immediate(wake_);
      else
        emscripten_clear_timeout(wake_);
      wake_ = 0;
    }
    Turn();
  }

  // The loop's idle time, in which the frame timer may tick.
  void Idle() {
    const int32_t counter = form_->FrameCounter();
    application_->Idle();
    if (form_->FrameCounter() == counter) return;
    velquor_report_tick(tick_);
    if (tick_ == settings_.until) holding_ = true;
    ++tick_;
  }

  // Escape: the window goes, and with it the music; the page says how to start again.
  void End() {
    form_->Destroy();
    form_.reset();
    application_.reset();
    velquor_release_page();
    velquor_report_state("ended");
    ShowPrompt(settings_.touch ? "tap to start again" : "click or press a key to start again");
  }

  Settings settings_;
  LinkedLibraryServices services_;
  Canvas canvas_;
  std::unique_ptr<WebHost> host_;
  std::unique_ptr<forms::TApplication> application_;
  std::unique_ptr<TfrmMain> form_;
  long wake_ = 0;  // the scheduled turn's timer, 0 for none
  bool wake_immediate_ = false;
  bool animating_ = false;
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
    } else if (std::strcmp(argv[i], "--touch") == 0) {
      settings.touch = true;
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
  const velquor::web::Settings settings = velquor::web::ParseArguments(argc, argv);
  velquor::web::the_page = new velquor::web::Page(settings);
  if (velquor_sound_allowed() != 0) {
    velquor::web::the_page->Start();
  } else {
    velquor_report_state("prompt");
    velquor::web::the_page->ShowPrompt(settings.touch ? "tap to start" : "click to start");
  }
  return 0;
}
