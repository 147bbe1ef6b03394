// Pixel art as text: each line of a source file is one row of pixels, each character one pixel,
// and a legend says which character means which colour index. Used for the badge and for each
// glyph of the font, which both have a fixed size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "source_text.h"

namespace velquor::assetmaker {

struct LegendEntry {
  char character;
  uint8_t index;
};

// Reads `height` rows of exactly `width` characters from source.lines(), starting at `first`.
// Indices come back top row first. Throws naming the line and column of any mistake; `what`
// names the picture in the messages ("badge", "glyph 'q'").
std::vector<uint8_t> ReadPixelRows(const SourceText& source, size_t first, int width, int height,
                                   const std::vector<LegendEntry>& legend, const std::string& what);

}  // namespace velquor::assetmaker
