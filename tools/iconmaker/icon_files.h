// The icon as files: one PNG per size (what desktops on Linux take) and a Windows .ico holding
// every size.
#pragma once

#include <string>
#include <vector>

#include "forms/status.h"
#include "icon_image.h"

namespace velquor::iconmaker {

Status WritePng(const std::string& path, const IconImage& icon);

// Each size as an uncompressed 32-bit bitmap with its transparency mask, the form every Windows
// version reads.
Status WriteIco(const std::string& path, const std::vector<IconImage>& icons);

}  // namespace velquor::iconmaker
