// The bitmap font: which character each of the font sheet's 64 cells shows, the cell size, and
// the rule that turns a character into the image list item that draws it. Capitals are not in
// the order: the sheet's capital letters are reached through the lower-case characters.
#pragma once

#include <string_view>

namespace velquor {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 9;
inline constexpr int kFirstGlyphItem = 3;

inline constexpr std::string_view kGlyphOrder =
    "abcdefghijklmnopqrstuvwxyz012345+()*/:,6789!?.-                 ";
static_assert(kGlyphOrder.size() == 64);

// The image index of the first cell showing `character`, or -1 when no cell shows it.
constexpr int ImageIndexOf(char character) {
  const size_t position = kGlyphOrder.find(character);
  return position == std::string_view::npos ? -1 : static_cast<int>(position) + kFirstGlyphItem;
}

}  // namespace velquor
