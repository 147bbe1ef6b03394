#include "dx/display_mode.h"

#include <algorithm>

namespace velquor::dx {

std::vector<platform::ScreenMode> FallbackModes(const std::vector<platform::ScreenMode>& listed,
                                                const DisplaySettings& settings) {
  std::vector<platform::ScreenMode> same_ratio;
  std::vector<platform::ScreenMode> other_ratio;
  for (const platform::ScreenMode& mode : listed) {
    if (settings.fixed_bit_count && mode.bits_per_pixel != settings.bit_count) continue;
    const bool same_size = mode.width == settings.width && mode.height == settings.height;
    if (settings.fixed_size && !same_size) continue;
    if (mode.width < settings.width || mode.height < settings.height) continue;
    const bool ratio_matches = static_cast<long long>(mode.width) * settings.height ==
                               static_cast<long long>(mode.height) * settings.width;
    (ratio_matches ? same_ratio : other_ratio).push_back(mode);
  }
  const auto by_area = [](const platform::ScreenMode& a, const platform::ScreenMode& b) {
    return static_cast<long long>(a.width) * a.height < static_cast<long long>(b.width) * b.height;
  };
  std::stable_sort(same_ratio.begin(), same_ratio.end(), by_area);
  std::stable_sort(other_ratio.begin(), other_ratio.end(), by_area);
  same_ratio.insert(same_ratio.end(), other_ratio.begin(), other_ratio.end());
  if (!settings.fixed_ratio) std::stable_sort(same_ratio.begin(), same_ratio.end(), by_area);
  return same_ratio;
}

}  // namespace velquor::dx
