#include "tick_probe.h"

#include <array>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "dx/pixel.h"
#include "forms/canvas.h"
#include "intro/program.h"

namespace velquor::bench {
namespace {

// The corner the read-out is written into, large enough for "FPS: " and three digits.
constexpr int kCornerWidth = 48;
constexpr int kCornerHeight = 12;
constexpr int kHighestRate = 200;
constexpr int kNoReadOut = -1;
constexpr int kUnknownReadOut = -2;
// More than an hour of frames at 67 a second; later frames are not noted.
constexpr size_t kMostFrames = 1 << 18;

using Corner = std::array<bool, kCornerWidth * kCornerHeight>;

// Which corner pixels are white when the read-out shows `rate`, written as the frame loop
// writes it.
Corner ReadOutCorner(int rate) {
  std::array<uint16_t, kCornerWidth * kCornerHeight> pixels{};
  forms::TCanvas canvas;
  canvas.Attach(pixels.data(), kCornerWidth, kCornerHeight);
  canvas.SetBrushStyle(forms::BrushStyle::kClear);
  canvas.SetFontColour(dx::ToPixel(dx::kWhite));
  canvas.SetFontSize(2);
  char text[16];
  std::snprintf(text, sizeof text, "FPS: %d", rate);
  canvas.TextOut(0, 0, text);
  Corner corner{};
  for (size_t index = 0; index < pixels.size(); ++index) corner[index] = pixels[index] == 0xFFFF;
  return corner;
}

class ReadOutReader {
 public:
  ReadOutReader() {
    for (int rate = 0; rate <= kHighestRate; ++rate) corners_.push_back(ReadOutCorner(rate));
  }

  int Read(const uint16_t* pixels, int width, int height, int pitch) {
    if (width < kCornerWidth || height < kCornerHeight) return kUnknownReadOut;
    Corner corner{};
    bool any = false;
    for (int y = 0; y < kCornerHeight; ++y) {
      for (int x = 0; x < kCornerWidth; ++x) {
        const bool white = pixels[static_cast<size_t>(y) * pitch + x] == 0xFFFF;
        corner[static_cast<size_t>(y) * kCornerWidth + x] = white;
        any = any || white;
      }
    }
    if (!any) return kNoReadOut;
    // The shown number changes about once a second: try the last one first.
    if (last_ >= 0 && corners_[static_cast<size_t>(last_)] == corner) return last_;
    for (int rate = 0; rate <= kHighestRate; ++rate) {
      if (corners_[static_cast<size_t>(rate)] == corner) return last_ = rate;
    }
    return kUnknownReadOut;
  }

 private:
  std::vector<Corner> corners_;
  int last_ = kNoReadOut;
};

struct FrameNote {
  uint32_t clock;
  int64_t microseconds;
  int read_out;
};

// What the wrapped host and its device note as the intro runs.
struct Notes {
  using Clock = std::chrono::steady_clock;
  explicit Notes(platform::Host& host) : start(NextTurn(host)) {}

  // The moment the host's clock next turns over, seen by spinning on it. The probe's clock
  // starts there, so that it turns over when the host's does and a wait the host ends as its
  // clock turns ends as the probe's turns, whatever moment the host's clock counts from (the
  // Windows host's does not begin on a whole millisecond of the steady clock).
  static Clock::time_point NextTurn(platform::Host& host) {
    const uint32_t before = host.Milliseconds();
    while (host.Milliseconds() == before) {
    }
    return Clock::now();
  }

  const Clock::time_point start;
  uint32_t last_clock = 0;
  int64_t last_reading = 0;
  ReadOutReader reader;
  std::vector<FrameNote> frames;
};

class ProbeDevice : public platform::Display {
 public:
  ProbeDevice(std::unique_ptr<platform::Display> inner, Notes& notes)
      : inner_(std::move(inner)), notes_(notes) {}

  bool TakeScreen(bool full_screen, std::string* failure) override {
    return inner_->TakeScreen(full_screen, failure);
  }
  std::vector<platform::ScreenMode> ListModes() override { return inner_->ListModes(); }
  bool SetMode(platform::ScreenMode mode) override { return inner_->SetMode(mode); }
  bool PrepareFrames(int width, int height, std::string* failure) override {
    return inner_->PrepareFrames(width, height, failure);
  }
  bool ScreenTaken() override { return inner_->ScreenTaken(); }
  bool RecoverScreen() override { return inner_->RecoverScreen(); }
  void WaitForRefresh() override { inner_->WaitForRefresh(); }
  void Present(const uint16_t* pixels, int width, int height, int pitch) override {
    // The last clock reading before a frame is the one that started its tick.
    if (notes_.frames.size() < kMostFrames) {
      notes_.frames.push_back({notes_.last_clock, notes_.last_reading,
                               notes_.reader.Read(pixels, width, height, pitch)});
    }
    inner_->Present(pixels, width, height, pitch);
  }

 private:
  std::unique_ptr<platform::Display> inner_;
  Notes& notes_;
};

// Passes everything to the real host, except the clock: milliseconds since the probe started,
// from the steady clock, so that the moment each millisecond begins is known to the microsecond.
class ProbeHost : public platform::Host {
 public:
  ProbeHost(platform::Host& inner, Notes& notes) : inner_(inner), notes_(notes) {}

  uint32_t Milliseconds() override {
    const auto since_start = Notes::Clock::now() - notes_.start;
    notes_.last_reading =
        std::chrono::duration_cast<std::chrono::microseconds>(since_start).count();
    notes_.last_clock = static_cast<uint32_t>(notes_.last_reading / 1000);
    return notes_.last_clock;
  }
  std::unique_ptr<platform::Window> CreateWindow(const std::string& caption, int client_width,
                                                 int client_height,
                                                 platform::WindowListener* listener) override {
    return inner_.CreateWindow(caption, client_width, client_height, listener);
  }
  bool ProcessMessage(bool* quit) override { return inner_.ProcessMessage(quit); }
  void WaitMessage(uint32_t milliseconds) override { inner_.WaitMessage(milliseconds); }
  void PostQuit() override { inner_.PostQuit(); }
  void ShowErrorBox(const std::string& caption, const std::string& message) override {
    inner_.ShowErrorBox(caption, message);
  }
  std::unique_ptr<platform::Display> OpenDisplay(platform::Window& window,
                                                 std::string* failure) override {
    std::unique_ptr<platform::Display> device = inner_.OpenDisplay(window, failure);
    if (device == nullptr) return nullptr;
    return std::make_unique<ProbeDevice>(std::move(device), notes_);
  }

 private:
  platform::Host& inner_;
  Notes& notes_;
};

}  // namespace

int RunTickProbe(platform::Host& host, const char* log_path) {
  Notes notes(host);
  notes.frames.reserve(kMostFrames);
  ProbeHost probe(host, notes);
  const int status = RunIntro(probe);
  std::FILE* log = std::fopen(log_path, "w");
  if (log == nullptr) {
    std::fprintf(stderr, "velquor_tick_probe: cannot write %s\n", log_path);
    return 1;
  }
  for (const FrameNote& frame : notes.frames) {
    std::fprintf(log, "%u %" PRId64 " %d\n", frame.clock, frame.microseconds, frame.read_out);
  }
  return std::fclose(log) == 0 ? status : 1;
}

}  // namespace velquor::bench
