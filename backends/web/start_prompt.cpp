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

std::vector<uint16_t> StartPrompt(int width, int height, std::string_view prompt) {
  std::vector<uint16_t> frame(static_cast<size_t>(width) * height, 0);
  std::vector<uint8_t> font;
  dx::Picture sheet;
  if (!UnpackPayload(BuiltPayloads().font, &font).ok() ||
      !dx::ReadDib(font.data(), font.size(), &sheet).ok()) {
    return frame;
  }
  const int left = (width - static_cast<int>(prompt.size()) * kGlyphWidth) / 2;
  const int top = (height - kGlyphHeight) / 2;
  for (size_t index = 0; index < prompt.size(); ++index) {
    const int cell = ImageIndexOf(prompt[index]) - kFirstGlyphItem;
    const int cell_x = cell % kSheetColumns * kGlyphWidth;
    const int cell_y = cell / kSheetColumns * kGlyphHeight;
    for (int y = 0; y < kGlyphHeight && cell_y + y < sheet.height; ++y) {
      for (int x = 0; x < kGlyphWidth && cell_x + x < sheet.width; ++x) {
        const uint32_t colour = sheet.pixels[static_cast<size_t>(cell_y + y) * sheet.width +
                                             static_cast<size_t>(cell_x + x)];
        frame[static_cast<size_t>(top + y) * width + left + static_cast<int>(index) * kGlyphWidth +
              x] = dx::ToPixel(colour);
      }
    }
  }
  return frame;
}

}  // namespace velquor::web
