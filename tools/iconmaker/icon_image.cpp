#include "icon_image.h"

#include <algorithm>

namespace velquor::iconmaker {
namespace {

// The length of [a0, a1) and [b0, b1) in common.
int64_t Overlap(int64_t a0, int64_t a1, int64_t b0, int64_t b1) {
  return std::max<int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
}

uint8_t RoundedQuotient(int64_t numerator, int64_t denominator) {
  return static_cast<uint8_t>((numerator + denominator / 2) / denominator);
}

}  // namespace

IconImage DrawIcon(const dx::Picture& logo, const Letter& letter, int side) {
  // The letter sits in the middle of a square as wide as its longer side. On a grid of
  // square*side units, a letter pixel spans `side` units and an icon pixel `square` units.
  const int square = std::max(letter.width, letter.height);
  const int offset_x = (square - letter.width) / 2, offset_y = (square - letter.height) / 2;
  IconImage icon;
  icon.side = side;
  icon.rgba.assign(static_cast<size_t>(side) * side * 4, 0);
  for (int iy = 0; iy < side; ++iy) {
    for (int ix = 0; ix < side; ++ix) {
      int64_t cover = 0, red = 0, green = 0, blue = 0;
      const int first_y = iy * square / side, last_y = ((iy + 1) * square - 1) / side;
      const int first_x = ix * square / side, last_x = ((ix + 1) * square - 1) / side;
      for (int sy = first_y; sy <= last_y; ++sy) {
        const int ly = sy - offset_y;
        if (ly < 0 || ly >= letter.height) continue;
        const int64_t weight_y =
            Overlap(sy * side, (sy + 1) * side, iy * square, (iy + 1) * square);
        for (int sx = first_x; sx <= last_x; ++sx) {
          const int lx = sx - offset_x;
          if (lx < 0 || lx >= letter.width) continue;
          if (!letter.inside[static_cast<size_t>(ly) * letter.width + lx]) continue;
          const int64_t weight =
              weight_y * Overlap(sx * side, (sx + 1) * side, ix * square, (ix + 1) * square);
          const uint32_t colour =
              logo.pixels[static_cast<size_t>(letter.top + ly) * logo.width + letter.left + lx];
          cover += weight;
          red += weight * ((colour >> 16) & 0xFF);
          green += weight * ((colour >> 8) & 0xFF);
          blue += weight * (colour & 0xFF);
        }
      }
      if (cover == 0) continue;
      uint8_t* pixel = &icon.rgba[(static_cast<size_t>(iy) * side + ix) * 4];
      pixel[0] = RoundedQuotient(red, cover);
      pixel[1] = RoundedQuotient(green, cover);
      pixel[2] = RoundedQuotient(blue, cover);
      pixel[3] = RoundedQuotient(cover * 255, static_cast<int64_t>(square) * square);
    }
  }
  return icon;
}

}  // namespace velquor::iconmaker
