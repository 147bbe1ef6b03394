// The canvas of the form library as the intro uses it: text written onto a 16-bit surface in a
// small built-in pixel font (digits, a few capitals and signs, 3 x 5 pixels), in one colour,
// with or without a background box. It is what shows the frame-rate read-out.
#pragma once

#include <cstdint>
#include <string_view>

namespace velquor::forms {

enum class BrushStyle { kSolid, kClear };

class TCanvas {
 public:
  void Attach(uint16_t* pixels, int width, int height);

  void SetBrushStyle(BrushStyle style) { brush_style_ = style; }
  void SetFontColour(uint16_t pixel) { font_colour_ = pixel; }
  // Size in points; at the screen's 96 pixels per inch a point is 4/3 of a pixel, and the glyphs
  // grow in whole multiples of their 5-pixel height.
  void SetFontSize(int points) { font_size_ = points; }

  // Writes `text` with its top-left corner at (x, y), clipped to the surface. Characters the
  // font does not hold advance like a space.
  void TextOut(int x, int y, std::string_view text);

 private:
  // Pixel size of one font unit at the current font size.
  int Scale() const;
  void FillBox(int x, int y, int box_width, int box_height, uint16_t pixel);

  uint16_t* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  BrushStyle brush_style_ = BrushStyle::kSolid;
  // The form library's default brush: solid white.
  static constexpr uint16_t brush_colour_ = 0xFFFF;
  uint16_t font_colour_ = 0;
  int font_size_ = 8;
};

}  // namespace velquor::forms
