// The icon as files: one PNG per size (what desktops on Linux take) and a Windows .ico holding
// every size.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/status.h"
#include "icon_image.h"

namespace velquor::iconmaker {

// The colours a bitmap of the .ico holds.
inline constexpr size_t kIcoColours = 16;

Status WritePng(const std::string& path, const IconImage& icon);

// Each size as an uncompressed 16-colour bitmap with its transparency mask, the form every
// Windows version reads, and small: the icon goes into the size-bound release. Each pixel takes
// the nearest of `palette` (at most 16 colours, 0x00RRGGBB: the letter's own), and is either
// opaque or transparent.
Status WriteIco(const std::string& path, const std::vector<IconImage>& icons,
                const std::vector<uint32_t>& palette);

}  // namespace velquor::iconmaker
