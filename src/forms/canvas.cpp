/*
 * Draws text into a 16-bit pixel buffer that the caller supplies and this code never frees.
 * TextOut looks each character up in a small glyph table and turns every set bit into a square of
 * Scale() pixels a side through FillBox, which does the clipping. Attach has to come first, as
 * TextOut returns at once while the pixel pointer is null.
 */
#include "forms/canvas.h"

namespace velquor::forms {
namespace {

constexpr int kGlyphWidth = 3;
constexpr int kGlyphHeight = 5;
constexpr int kAdvance = kGlyphWidth + 1;

struct Glyph {
  char character;
  // Five rows of three bits, the leftmost pixel in the highest bit.
  uint8_t rows[kGlyphHeight];
};

constexpr Glyph kGlyphs[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 3, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 2, 2, 2}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'F', {7, 4, 6, 4, 4}}, {'P', {6, 5, 6, 4, 4}},
    {'S', {3, 4, 2, 1, 6}}, {':', {0, 2, 0, 2, 0}}, {'-', {0, 0, 7, 0, 0}},
};

const Glyph* FindGlyph(char character) {
  for (const Glyph& glyph : kGlyphs) {
    if (glyph.character == character) return &glyph;
  }
  return nullptr;
}

}  // namespace

void TCanvas::Attach(uint16_t* pixels, int width, int height) {
  pixels_ = pixels;
  width_ = width;
  height_ = height;
}

// Points become pixels rounded to the nearest, then whole glyph heights rounded down, but at least
// 1: size 8 gives 34 / 3 = 11 pixels and scale 2, size 2 gives 3 pixels and scale 1.
int TCanvas::Scale() const {
  const int pixel_height = (font_size_ * 4 + 2) / 3;
  const int scale = pixel_height / kGlyphHeight;
  return scale < 1 ? 1 : scale;
}

void TCanvas::FillBox(int x, int y, int box_width, int box_height, uint16_t pixel) {
  for (int row = y; row < y + box_height; ++row) {
    if (row < 0 || row >= height_) continue;
    for (int column = x; column < x + box_width; ++column) {
      // Rows lie width_ pixels apart with no padding, so an unchecked column would land in a
      // neighbouring row.
      if (column >= 0 && column < width_) pixels_[row * width_ + column] = pixel;
    }
  }
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
  if (pixels_ == nullptr) return;
  const int scale = Scale();
  if (brush_style_ == BrushStyle::kSolid) {
    FillBox(x, y, static_cast<int>(text.size()) * kAdvance * scale, (kGlyphHeight + 1) * scale,
            brush_colour_);
  }
  for (size_t index = 0; index < text.size(); ++index) {
    const Glyph* glyph = FindGlyph(text[index]);
    if (glyph == nullptr) continue;
    const int left = x + static_cast<int>(index) * kAdvance * scale;
    for (int row = 0; row < kGlyphHeight; ++row) {
      for (int column = 0; column < kGlyphWidth; ++column) {
        // Column 0 tests bit 4, the leftmost pixel; a row value of 1 sets only the right one.
        if (glyph->rows[row] & (4 >> column)) {
          FillBox(left + column * scale, y + row * scale, scale, scale, font_colour_);
        }
      }
    }
  }
}

}  // namespace velquor::forms
