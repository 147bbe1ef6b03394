#include "dx/display_mode.h"

namespace velquor::dx {
namespace {

long long Area(const platform::ScreenMode& mode) {
  return static_cast<long long>(mode.width) * mode.height;
}

// Smallest first, equal areas in the order listed. An insertion sort: a device lists a few dozen
// modes at most, and the library's stable sort would add kilobytes to the program.
void SortByArea(std::vector<platform::ScreenMode>& modes) {
  for (size_t i = 1; i < modes.size(); ++i) {
    const platform::ScreenMode mode = modes[i];
    size_t j = i;
    for (; j > 0 && Area(modes[j - 1]) > Area(mode); --j) modes[j] = modes[j - 1];
    modes[j] = mode;
  }
}

}  // namespace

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
  SortByArea(same_ratio);
  SortByArea(other_ratio);
  same_ratio.insert(same_ratio.end(), other_ratio.begin(), other_ratio.end());
  if (!settings.fixed_ratio) SortByArea(same_ratio);
  return same_ratio;
}

}  // namespace velquor::dx
