/*
 * Draws a text by unpacking the font sheet, finding each character's cell in it and copying that
 * cell, converted to 16-bit pixels, into a strip that starts out black. What is not copied stays
 * black, so a sheet that fails to unpack or to parse still gives a strip of the full size.
 */
#include "start_prompt.h"

#include <string_view>

#include "dx/dib.h"
#include "dx/pixel.h"
#include "intro/glyph_order.h"
#include "intro/payloads.h"

namespace velquor::web {
namespace {

// The sheet's cells, row after row.
constexpr int kSheetColumns = 32;

}  // namespace

TextLine StartPrompt(std::string_view prompt) {
  TextLine line;
  line.width = static_cast<int>(prompt.size()) * kGlyphWidth;
  line.height = kGlyphHeight;
  line.pixels.assign(static_cast<size_t>(line.width) * line.height, 0);
  std::vector<uint8_t> font;
  dx::Picture sheet;
  if (!UnpackPayload(BuiltPayloads().font, &font).ok() ||
      !dx::ReadDib(font.data(), font.size(), &sheet).ok()) {
    return line;
  }
  for (size_t index = 0; index < prompt.size(); ++index) {
    // With 32 cells to a row, cell 35 lies in column 3 of row 1.
    const int cell = ImageIndexOf(prompt[index]) - kFirstGlyphItem;
    const int cell_x = cell % kSheetColumns * kGlyphWidth;
    const int cell_y = cell / kSheetColumns * kGlyphHeight;
    for (int y = 0; y < kGlyphHeight && cell_y + y < sheet.height; ++y) {
      for (int x = 0; x < kGlyphWidth && cell_x + x < sheet.width; ++x) {
        const uint32_t colour = sheet.pixels[static_cast<size_t>(cell_y + y) * sheet.width +
                                             static_cast<size_t>(cell_x + x)];
        line.pixels[static_cast<size_t>(y) * line.width + index * kGlyphWidth + x] =
            dx::ToPixel(colour);
      }
    }
  }
  return line;
}

}  // namespace velquor::web
