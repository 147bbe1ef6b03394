// What the intro does when its music's files cannot be written, whatever disk refused them: one
// error box with `message`, no music, and every tick after the start frame drawing a picture.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "intro/main_unit.h"
#include "intro_harness.h"

namespace velquor::testing {

inline void ExpectOneReportAndTheIntroGoesOn(IntroHarness& intro, const std::string& message) {
  intro.Start();
  intro.RunUntilCounter(kStartFrame + 100);
  ASSERT_EQ(intro.host.error_boxes.size(), 1u);
  EXPECT_EQ(intro.host.error_boxes[0].message, message);
  EXPECT_FALSE(intro.form->BassMod.Playing());
  // Every tick after the start frame drew and showed its frame, and the frames are pictures.
  EXPECT_GE(intro.host.screen.presents, 99);
  const std::vector<uint16_t>& pixels = intro.host.screen.pixels;
  EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [](uint16_t pixel) { return pixel != 0; }));
}

}  // namespace velquor::testing
