// The display mode switch: both directions, the fallback mode rule, and every error it reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dx/display_mode.h"
#include "intro/display_switch.h"
#include "intro/main_unit.h"
#include "intro_harness.h"

namespace velquor {
namespace {

using platform::ScreenMode;
using testing::IntroHarness;

TEST(FallbackModes, SixteenBitsAtLeastTheSizeSameRatioFirstSmallestFirst) {
  struct Case {
    std::vector<ScreenMode> listed;
    std::vector<ScreenMode> expected;
    bool fixed_ratio = true;
  };
  const std::vector<Case> cases = {
      {{{1024, 768, 32}, {800, 600, 16}, {640, 480, 16}}, {{640, 480, 16}, {800, 600, 16}}},
      {{{1280, 1024, 16}, {400, 300, 16}, {320, 200, 16}, {512, 384, 8}},
       {{400, 300, 16}, {1280, 1024, 16}}},
      // 4:3 before any other ratio, even a smaller one; without a fixed ratio the smaller first
      {{{640, 400, 16}, {800, 600, 16}}, {{800, 600, 16}, {640, 400, 16}}},
      {{{800, 600, 16}, {640, 400, 16}}, {{640, 400, 16}, {800, 600, 16}}, false},
      {{{200, 150, 16}, {320, 240, 32}}, {}},
  };
  for (const Case& c : cases) {
    const dx::DisplaySettings settings{320, 240, 16, true, c.fixed_ratio, false};
    EXPECT_EQ(dx::FallbackModes(c.listed, settings), c.expected);
  }
}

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

struct FailureCase {
  const char* name;
  headless::DeviceSettings settings;
  const char* message;
};

class DisplayFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DisplayFailure, IsReportedAndEscapeStillEnds) {
  IntroHarness intro;
  intro.host.device_settings = GetParam().settings;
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

headless::DeviceSettings NoDevice(platform::DeviceError error) {
  headless::DeviceSettings settings;
  settings.create_device = false;
  settings.device_error = error;
  return settings;
}

headless::DeviceSettings Modes(std::vector<ScreenMode> modes) {
  headless::DeviceSettings settings;
  settings.modes = std::move(modes);
  return settings;
}

headless::DeviceSettings SurfaceFails(platform::SurfaceError error) {
  headless::DeviceSettings settings;
  settings.surface_error = error;
  return settings;
}

INSTANTIATE_TEST_SUITE_P(
    Messages, DisplayFailure,
    ::testing::Values(FailureCase{"library", NoDevice(platform::DeviceError::kLibraryMissing),
                                  "DDraw.dll not loaded"},
                      FailureCase{"device", NoDevice(platform::DeviceError::kCreateFailed),
                                  "DirectDraw cannot be initialized"},
                      FailureCase{"version", NoDevice(platform::DeviceError::kTooOld),
                                  "Necessary since DirectX 7"},
                      FailureCase{"mode", Modes({{200, 150, 16}, {1024, 768, 32}}),
                                  "Display mode cannot be changed (320x240 16bit)"},
                      FailureCase{"primary", SurfaceFails(platform::SurfaceError::kVisible),
                                  "Primary Surface cannot be made"},
                      FailureCase{"back", SurfaceFails(platform::SurfaceError::kStaging),
                                  "Surface cannot be made"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velquor
