// The display mode switch: both directions, a larger mode than asked for, and every failure the
// display reports.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "intro/display_switch.h"
#include "intro/main_unit.h"
#include "intro_harness.h"

namespace velquor {
namespace {

using platform::ScreenMode;
using testing::IntroHarness;

TEST(DisplayModeSwitch, EntersFullScreenAtStartAndLeavesItWhenCalledAgain) {
  IntroHarness intro;
  intro.Start();
  headless::HeadlessWindow* window = intro.host.MainWindow();
  dx::TDXDraw& display = intro.form->dxDraw;
  EXPECT_EQ(window->caption, "velquor - www.velquor.example.org");
  EXPECT_EQ(window->border_style, platform::BorderStyle::kNone);
  EXPECT_TRUE(window->pointer_hidden);
  EXPECT_TRUE(display.options & dx::doFullScreen);
  EXPECT_TRUE(display.Initialized());
  EXPECT_EQ(display.CurrentMode(), (ScreenMode{320, 240, 16}));
  EXPECT_TRUE(intro.form->dxTimer.Enabled());

  ASSERT_TRUE(ToggleFullScreen(display, intro.form->dxTimer, *intro.form).ok());
  EXPECT_EQ(window->border_style, platform::BorderStyle::kDialog);
  EXPECT_FALSE(window->pointer_hidden);
  EXPECT_FALSE(display.options & dx::doFullScreen);
  EXPECT_TRUE(display.Initialized());
  EXPECT_EQ(display.SurfaceWidth(), 320);
  EXPECT_EQ(display.SurfaceHeight(), 240);
  EXPECT_TRUE(intro.form->dxTimer.Enabled());
}

TEST(DisplayModeSwitch, LargerModeShowsTheFrameUnscaledAtTheTopLeft) {
  IntroHarness intro;
  intro.host.device_settings.modes = {{1024, 768, 32}, {800, 600, 16}, {640, 480, 16}};
  intro.Start();
  EXPECT_EQ(intro.form->dxDraw.CurrentMode(), (ScreenMode{640, 480, 16}));
  intro.RunUntilCounter(kStartFrame + 2);
  const dx::TDirectDrawSurface& frame = intro.form->FrameSurface();
  int compared = 0;
  for (int y = 0; y < 480; y += 7) {
    for (int x = 0; x < 640; x += 5) {
      const uint16_t expected = (x < 320 && y < 240) ? frame.At(x, y) : 0;
      ASSERT_EQ(intro.ScreenAt(x, y), expected) << x << "," << y;
      ++compared;
    }
  }
  EXPECT_GT(compared, 1000);
}

// A display that writes only what every backend must: it makes frames ready and shows them. The
// defaults take the screen, accept the mode, wait for no refresh and never lose the screen.
class LeastDisplay : public platform::Display {
 public:
  explicit LeastDisplay(std::vector<uint16_t>* shown) : shown_(shown) {}
  bool PrepareFrames(int, int, std::string*) override { return true; }
  void Present(const uint16_t* pixels, int width, int height, int pitch) override {
    shown_->assign(pixels, pixels + static_cast<size_t>(height - 1) * pitch + width);
  }

 private:
  std::vector<uint16_t>* shown_;
};

// A host that writes only what every backend must: a clock the test moves, an empty message
// queue, and a window and display that keep to the defaults. Error boxes go to standard error.
class LeastHost : public platform::Host {
 public:
  uint32_t Milliseconds() override { return now; }
  std::unique_ptr<platform::Window> CreateWindow(const std::string&, int, int,
                                                 platform::WindowListener*) override {
    return std::make_unique<platform::Window>();
  }
  bool ProcessMessage(bool*) override { return false; }
  void WaitMessage(uint32_t) override {}
  void PostQuit() override {}
  std::unique_ptr<platform::Display> OpenDisplay(platform::Window&, std::string*) override {
    ++displays_opened;
    return std::make_unique<LeastDisplay>(&shown);
  }

  uint32_t now = 0;
  int displays_opened = 0;
  std::vector<uint16_t> shown;
};

TEST(LeastBackend, RunsTheIntroOnTheDefaults) {
  LeastHost host;
  forms::TApplication application(host);
  std::unique_ptr<TfrmMain> form =
      StartIntro(application, system::OperatingSystem(), BuiltPayloads());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(host.displays_opened, 1);
  EXPECT_TRUE(form->dxDraw.Initialized());
  EXPECT_EQ(form->dxDraw.CurrentMode(), (ScreenMode{320, 240, 16}));
  while (form->FrameCounter() < kStartFrame + 2) {
    application.ProcessMessages();
    host.now += 15;
    application.Idle();
  }
  // The frame shown is the frame composed.
  const dx::TDirectDrawSurface& frame = form->FrameSurface();
  ASSERT_EQ(host.shown.size(), static_cast<size_t>(320 * 240));
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) ASSERT_EQ(host.shown[y * 320 + x], frame.At(x, y));
  }
  form->Destroy();
}

// Where the backend fails, in its own words, which the user must read as they are; or, with
// kNowhere, the modes on offer, none of which the display can use.
enum class FailingStep { kNowhere, kOpen, kTakeScreen, kPrepareFrames };

struct FailureCase {
  const char* name;
  FailingStep step;
  const char* message;
  std::vector<ScreenMode> modes = headless::DeviceSettings().modes;

  headless::DeviceSettings Settings() const {
    headless::DeviceSettings settings;
    settings.modes = modes;
    switch (step) {
      case FailingStep::kNowhere:
        break;
      case FailingStep::kOpen:
        settings.open_failure = message;
        break;
      case FailingStep::kTakeScreen:
        settings.screen_failure = message;
        break;
      case FailingStep::kPrepareFrames:
        settings.frames_failure = message;
        break;
    }
    return settings;
  }
};

void PrintTo(const FailureCase& failure, std::ostream* out) {
  *out << failure.name;
}

class DisplayFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DisplayFailure, IsReportedAndEscapeStillEnds) {
  IntroHarness intro;
  intro.host.device_settings = GetParam().Settings();
  intro.Start();
  ASSERT_EQ(intro.host.error_boxes.size(), 1u);
  EXPECT_EQ(intro.host.error_boxes[0].caption, "Velquor - www.velquor.example.org");
  EXPECT_EQ(intro.host.error_boxes[0].message, GetParam().message);
  // The switch got as far as the border and the pointer; the display stays finalised and the
  // timer stopped, so nothing is ever drawn.
  EXPECT_EQ(intro.host.MainWindow()->border_style, platform::BorderStyle::kNone);
  EXPECT_TRUE(intro.host.MainWindow()->pointer_hidden);
  EXPECT_FALSE(intro.form->dxDraw.Initialized());
  EXPECT_FALSE(intro.form->dxTimer.Enabled());
  for (int i = 0; i < 200; ++i) intro.Poll(15);
  EXPECT_EQ(intro.form->FrameCounter(), 0);
  intro.host.PostKey(platform::kKeyEscape);
  intro.application.ProcessMessages();
  EXPECT_TRUE(intro.application.Terminated());
}

// The Windows program's texts are its backend's, the Linux program's say what SDL said; the mode
// the display cannot have is the display's own message on every system.
INSTANTIATE_TEST_SUITE_P(
    Messages, DisplayFailure,
    ::testing::Values(
        FailureCase{"WindowsLibrary", FailingStep::kOpen, "DDraw.dll not loaded"},
        FailureCase{"WindowsDevice", FailingStep::kOpen, "DirectDraw cannot be initialized"},
        FailureCase{"WindowsVersion", FailingStep::kOpen, "Necessary since DirectX 7"},
        FailureCase{"WindowsExclusive", FailingStep::kTakeScreen,
                    "DirectDraw cannot be initialized"},
        FailureCase{"WindowsPrimary", FailingStep::kPrepareFrames,
                    "Primary Surface cannot be made"},
        FailureCase{"WindowsBack", FailingStep::kPrepareFrames, "Surface cannot be made"},
        FailureCase{"LinuxNoWindow", FailingStep::kOpen, "SDL has no window to show the intro in"},
        FailureCase{"LinuxRenderer", FailingStep::kPrepareFrames,
                    "SDL cannot make a renderer for the window: Couldn't find matching render "
                    "driver"},
        FailureCase{"Mode",
                    FailingStep::kNowhere,
                    "Display mode cannot be changed (320x240 16bit)",
                    {{200, 150, 16}, {1024, 768, 32}}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velquor
