// A picture as the intro stores it: a grid of colour indices into a colour table, written as a
// Windows device-independent bitmap (14-byte file header, 40-byte info header, the table as
// blue-green-red-zero entries, bottom-up rows padded to four bytes). The encoding depends on
// nothing but the picture, so the same sources always give the same bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace velquor::assetmaker {

struct Rgb {
  uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const Rgb&) const = default;
};

struct IndexedPicture {
  int width = 0;
  int height = 0;
  int bits_per_pixel = 0;        // 4 or 8
  std::vector<Rgb> palette;      // exactly 1 << bits_per_pixel entries
  std::vector<uint8_t> indices;  // width*height, top row first
};

std::vector<uint8_t> EncodeDib(const IndexedPicture& picture);

}  // namespace velquor::assetmaker
