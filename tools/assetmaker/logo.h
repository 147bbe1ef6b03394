// The logo is the group's wordmark at the top of the screen: 298 x 65 pixels, 4 bits per pixel,
// 15 shades plus black, which the intro draws as transparent. It is rendered from the
// low-resolution letter shapes of its source: sampled 4 x 4 times per pixel so slanted edges
// come out smooth, given a bevelled rim lit from the top left, a vertical gradient over the
// face, a dark outline and an extruded block below and to the right, then mapped to the shades.
#pragma once

#include "indexed_picture.h"
#include "source_text.h"

namespace velquor::assetmaker {

inline constexpr int kLogoWidth = 298;
inline constexpr int kLogoHeight = 65;

IndexedPicture MakeLogo(const SourceText& source);

}  // namespace velquor::assetmaker
