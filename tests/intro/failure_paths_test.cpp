// Failures that come from outside the intro, made on demand through its seams: the system
// services' in-memory twin for a scroll-text file that vanishes or will not read, and refused
// memory for a frame surface that cannot be made. No root, no special files.
#include <gtest/gtest.h>

#include <string>

#include "intro/first_line.h"
#include "intro/main_unit.h"
#include "intro/scroller.h"
#include "intro_harness.h"
#include "system/memory_services.h"

namespace velquor {
namespace {

using testing::IntroHarness;

struct ScrollTextFault {
  const char* name;
  bool vanishes;
  const char* unreadable_reason;  // null: the file reads
  // Between the 48 spaces on either side; empty when the build fails.
  std::string expected_content;
  std::string expected_error;
};

void PrintTo(const ScrollTextFault& fault, std::ostream* out) {
  *out << fault.name;
}

class ScrollTextFaults : public ::testing::TestWithParam<ScrollTextFault> {};

TEST_P(ScrollTextFaults, BuildShowsWhatTheIntroSees) {
  system::MemoryServices services;
  services.files[kScrollTextFileName] = "from the file";
  if (GetParam().vanishes) services.vanishing.insert(kScrollTextFileName);
  if (GetParam().unreadable_reason != nullptr) {
    services.unreadable[kScrollTextFileName] = GetParam().unreadable_reason;
  }
  Scroller scroller(services);
  const Status status = scroller.Build();
  if (GetParam().expected_error.empty()) {
    ASSERT_TRUE(status.ok()) << status.message();
    const std::string padding(kScrollPadding, ' ');
    EXPECT_EQ(scroller.Text(), padding + GetParam().expected_content + padding);
  } else {
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.message(), GetParam().expected_error);
    EXPECT_TRUE(scroller.Text().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ScrollTextFaults,
    ::testing::Values(ScrollTextFault{"reads", false, nullptr, "from the file", ""},
                      // Deleted between the look and the read: the line a missing file gives, not
                      // the built-in announcement.
                      ScrollTextFault{"vanishes", true, nullptr, kMissingFileLine, ""},
                      ScrollTextFault{
                          "unreadable", false, "Input/output error", "",
                          "Cannot read the scroll text file \"velquor.dll\": Input/output error"}),
    [](const ::testing::TestParamInfo<ScrollTextFault>& info) { return info.param.name; });

TEST(ScrollTextFaults, UnreadableFileAtStartUpIsTheOneErrorBox) {
  system::MemoryServices services;
  services.files[kScrollTextFileName] = "from the file";
  services.unreadable[kScrollTextFileName] = "Permission denied";
  IntroHarness intro(services);
  intro.Start();
  ASSERT_EQ(intro.host.error_boxes.size(), 1u);
  EXPECT_EQ(intro.host.error_boxes[0].message,
            "Cannot read the scroll text file \"velquor.dll\": Permission denied");
}

TEST(FrameSurface, ThatCannotBeMadeIsReportedOnceAndTheTimerStops) {
  system::MemoryServices services;  // the music's files go nowhere real
  IntroHarness intro(services);
  intro.Start();
  intro.form->SetFrameMemoryForTest([](size_t, size_t) -> void* { return nullptr; });
  intro.RunUntilCounter(kStartFrame);
  for (int i = 0; i < 100; ++i) intro.Poll(15);
  ASSERT_EQ(intro.host.error_boxes.size(), 1u);
  EXPECT_EQ(intro.host.error_boxes[0].message, "Surface cannot be made");
  EXPECT_FALSE(intro.form->dxTimer.Enabled());
  EXPECT_TRUE(intro.form->FrameSurface().Empty());
  EXPECT_EQ(intro.form->FrameCounter(), kStartFrame);
  EXPECT_EQ(intro.host.screen.presents, 0);
}

}  // namespace
}  // namespace velquor
