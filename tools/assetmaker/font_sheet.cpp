#include "font_sheet.h"

#include "pixel_rows.h"

namespace velquor::assetmaker {
namespace {

constexpr int kColumns = 32;
constexpr int kRows = 2;
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 9;
constexpr int kShapeSize = 7;

constexpr uint8_t kBackground = 0;
constexpr uint8_t kEdge = 1;
constexpr uint8_t kShadow = 2;
constexpr uint8_t kFace = 3;

constexpr Rgb kBackgroundColour{0, 0, 0};
constexpr Rgb kEdgeColour{176, 176, 200};
constexpr Rgb kShadowColour{32, 24, 48};
constexpr Rgb kFaceColour{240, 224, 224};

// A glyph's 7 x 7 shape, true where the letter is.
using Shape = std::vector<uint8_t>;

bool Inside(const Shape& shape, int x, int y) {
  return x >= 0 && y >= 0 && x < kShapeSize && y < kShapeSize && shape[y * kShapeSize + x];
}

// Light falls from the top left: a letter pixel with background above or to its left catches
// it. The shadow falls one pixel right and one or two pixels down, so it reaches the cell's
// right column and its two bottom rows and keeps thin strokes readable on bright bars.
uint8_t CellPixel(const Shape& shape, int x, int y) {
  if (Inside(shape, x, y)) {
    return Inside(shape, x - 1, y) && Inside(shape, x, y - 1) ? kFace : kEdge;
  }
  if (Inside(shape, x - 1, y - 1) || Inside(shape, x - 1, y - 2)) return kShadow;
  return kBackground;
}

}  // namespace

IndexedPicture MakeFontSheet(const SourceText& source) {
  IndexedPicture sheet;
  sheet.width = kColumns * kCellWidth;
  sheet.height = kRows * kCellHeight;
  sheet.bits_per_pixel = 8;
  sheet.palette.resize(256);
  sheet.palette[kBackground] = kBackgroundColour;
  sheet.palette[kEdge] = kEdgeColour;
  sheet.palette[kShadow] = kShadowColour;
  sheet.palette[kFace] = kFaceColour;
  sheet.indices.assign(sheet.width * sheet.height, kBackground);

  const std::vector<SourceLine>& lines = source.lines();
  size_t next = 0;
  for (size_t cell = 0; cell < kGlyphOrder.size(); ++cell) {
    const char character = kGlyphOrder[cell];
    if (character == ' ') continue;
    const std::string expected = std::string("glyph ") + character;
    if (next >= lines.size()) {
      throw source.Error("the file ends before \"" + expected +
                         "\"; glyphs must follow the order \"" + std::string(kGlyphOrder) + "\"");
    }
    if (lines[next].text != expected) {
      throw source.ErrorAt(lines[next], "expected \"" + expected + "\", found \"" +
                                            lines[next].text + "\" (glyphs follow the order \"" +
                                            std::string(kGlyphOrder) + "\")");
    }
    const std::string what = std::string("glyph '") + character + "'";
    const Shape shape =
        ReadPixelRows(source, next + 1, kShapeSize, kShapeSize, {{'.', 0}, {'#', 1}}, what);
    next += 1 + kShapeSize;

    const int left = static_cast<int>(cell % kColumns) * kCellWidth;
    const int top = static_cast<int>(cell / kColumns) * kCellHeight;
    for (int y = 0; y < kCellHeight; ++y) {
      for (int x = 0; x < kCellWidth; ++x) {
        sheet.indices[(top + y) * sheet.width + left + x] = CellPixel(shape, x, y);
      }
    }
  }
  if (next < lines.size()) {
    throw source.ErrorAt(lines[next],
                         "unexpected text after the last glyph \"" + lines[next].text + "\"");
  }
  return sheet;
}

}  // namespace velquor::assetmaker
