// The modes the display falls back on when the screen refuses the one asked for.
#include "dx/display_mode.h"

#include <gtest/gtest.h>

#include <vector>

namespace velquor {
namespace {

using platform::ScreenMode;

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

}  // namespace
}  // namespace velquor
