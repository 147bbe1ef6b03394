// The badge is the small opaque label the intro shows in a corner: white pixel letters on
// near-black. Its source is 9 lines of 50 characters, '#' white and '.' near-black.
#pragma once

#include "indexed_picture.h"
#include "source_text.h"

namespace velquor::assetmaker {

inline constexpr int kBadgeWidth = 50;
inline constexpr int kBadgeHeight = 9;

IndexedPicture MakeBadge(const SourceText& source);

}  // namespace velquor::assetmaker
