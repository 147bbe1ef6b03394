/*
 * Builds a bitmap file in memory in one forward pass, appending headers, colour table and pixel
 * rows to a single vector. The headers state sizes and offsets of data that follows them, so
 * EncodeDib works these out first. Put16 and Put32 write the low byte first by shifting, whatever
 * the byte order of the machine.
 */
#include "indexed_picture.h"

#include <cassert>
#include <cstddef>

namespace velquor::assetmaker {
namespace {

// 72 dots per inch, what paint programs write; the intro ignores it.
constexpr uint32_t kPixelsPerMetre = 2835;

void Put16(std::vector<uint8_t>* bytes, uint32_t value) {
  bytes->push_back(value & 0xFF);
  bytes->push_back(value >> 8 & 0xFF);
}

void Put32(std::vector<uint8_t>* bytes, uint32_t value) {
  Put16(bytes, value & 0xFFFF);
  Put16(bytes, value >> 16);
}

}  // namespace

std::vector<uint8_t> EncodeDib(const IndexedPicture& picture) {
  const uint32_t colours = 1u << picture.bits_per_pixel;
  assert(picture.palette.size() == colours);
  assert(picture.indices.size() == static_cast<size_t>(picture.width) * picture.height);
  // Rounds up to whole 32-bit words: 298 pixels of 4 bits are 1192 bits, so 38 words or 152 bytes.
  const uint32_t row_size = (picture.width * picture.bits_per_pixel + 31) / 32 * 4;
  const uint32_t image_size = row_size * picture.height;
  const uint32_t data_offset = 14 + 40 + colours * 4;

  std::vector<uint8_t> bytes;
  bytes.push_back('B');
  bytes.push_back('M');
  Put32(&bytes, data_offset + image_size);
  Put32(&bytes, 0);  // two reserved 16-bit fields
  Put32(&bytes, data_offset);

  Put32(&bytes, 40);
  Put32(&bytes, picture.width);
  Put32(&bytes, picture.height);  // positive: bottom row first
  Put16(&bytes, 1);               // planes
  Put16(&bytes, picture.bits_per_pixel);
  Put32(&bytes, 0);  // uncompressed
  Put32(&bytes, image_size);
  Put32(&bytes, kPixelsPerMetre);
  Put32(&bytes, kPixelsPerMetre);
  Put32(&bytes, colours);  // colours used
  Put32(&bytes, colours);  // colours important

  for (const Rgb& colour : picture.palette) {
    bytes.push_back(colour.blue);
    bytes.push_back(colour.green);
    bytes.push_back(colour.red);
    bytes.push_back(0);
  }

  const int pixels_per_byte = 8 / picture.bits_per_pixel;
  for (int y = picture.height - 1; y >= 0; --y) {
    std::vector<uint8_t> row(row_size, 0);
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t index = picture.indices[y * picture.width + x];
      // The leftmost pixel takes the highest bits: with 4 bits, even x shifts by 4 and odd x by 0;
      // with 8 bits the shift is 0.
      const int shift = (pixels_per_byte - 1 - x % pixels_per_byte) * picture.bits_per_pixel;
      // An index must fit its depth, or its extra bits would spill into the neighbouring pixel.
      row[x / pixels_per_byte] |= index << shift;
    }
    bytes.insert(bytes.end(), row.begin(), row.end());
  }
  return bytes;
}

}  // namespace velquor::assetmaker
