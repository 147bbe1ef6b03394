// The keys of the main window and the way out.
#include <gtest/gtest.h>

#include "intro/main_unit.h"
#include "intro_harness.h"

namespace velquor {
namespace {

using testing::IntroHarness;

// Drives the keys and the close command of a started intro through the headless host. Each test
// posts input to the host, lets the application take it through ProcessMessages or Run, then reads
// the outcome from the form and the application. In the first test the presses run in order on one
// intro, so each expected value is the state left by the presses so far.
TEST(Keys, SpaceTogglesOnEveryKeyDownOtherKeysDoNothing) {
  IntroHarness intro;
  intro.Start();
  const struct {
    uint16_t key;
    bool shown_after;
  } presses[] = {{platform::kKeySpace, true},  {platform::kKeySpace, false},  // auto-repeat too
                 {platform::kKeySpace, true},  {platform::kKeyReturn, true}, {'A', true},
                 {16 /* shift alone */, true}, {platform::kKeySpace, false}};
  for (const auto& press : presses) {
    intro.host.PostKey(press.key);
    intro.application.ProcessMessages();
    EXPECT_EQ(intro.form->ReadOutShown(), press.shown_after) << "key " << press.key;
  }
  EXPECT_FALSE(intro.application.Terminated());
}

TEST(Keys, EscapeEndsTheLoopAndTheDesktopGetsItsModeBack) {
  IntroHarness intro;
  intro.Start();
  intro.RunUntilCounter(kStartFrame + 5);
  intro.host.PostKey(platform::kKeyEscape);
  intro.application.Run();  // returns once the quit message is taken
  EXPECT_TRUE(intro.application.Terminated());
  // The harness destructor calls Destroy once more, so Destroy has to bear a second call.
  intro.form->Destroy();
  EXPECT_FALSE(intro.form->dxDraw.Initialized());
  EXPECT_FALSE(intro.form->dxTimer.Enabled());
  EXPECT_TRUE(intro.form->FrameSurface().Empty());
}

TEST(Keys, TheSystemCloseCommandEndsTheIntroToo) {
  IntroHarness intro;
  intro.Start();
  intro.host.PostClose();
  intro.application.Run();
  EXPECT_TRUE(intro.application.Terminated());
}

}  // namespace
}  // namespace velquor
