// The font sheet holds the scroller's glyphs: a grid of 32 x 2 cells of 8 x 9 pixels, cell k
// showing the k-th character of the glyph order the intro uses to find a letter. The source
// draws only each letter's 7 x 7 shape; the light top-left edge and the drop shadow are
// derived here, so every glyph is lit the same way and a new one takes a minute to draw.
#pragma once

#include <string_view>

#include "indexed_picture.h"
#include "source_text.h"

namespace velquor::assetmaker {

// The character of each cell; the trailing blanks are empty cells.
inline constexpr std::string_view kGlyphOrder =
    "abcdefghijklmnopqrstuvwxyz012345+()*/:,6789!?.-                 ";

IndexedPicture MakeFontSheet(const SourceText& source);

}  // namespace velquor::assetmaker
