// Which screen mode the display falls back to when the one it wants is refused: the listed modes
// with the same bit count (when it is fixed), at least as large (unless the size is fixed), the
// same aspect ratio first (when the ratio is fixed). Within each group the smallest mode comes
// first, so the unscaled frame covers as much of the screen as it can.
#pragma once

#include <vector>

#include "platform/platform.h"

namespace velquor::dx {

struct DisplaySettings {
  int width = 640;
  int height = 480;
  int bit_count = 8;
  bool fixed_bit_count = true;
  bool fixed_ratio = true;
  bool fixed_size = false;

  platform::ScreenMode Mode() const { return {width, height, bit_count}; }
};

// The modes to try, in order, after the requested one was refused.
std::vector<platform::ScreenMode> FallbackModes(const std::vector<platform::ScreenMode>& listed,
                                                const DisplaySettings& settings);

}  // namespace velquor::dx
