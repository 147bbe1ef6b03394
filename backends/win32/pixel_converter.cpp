#include "pixel_converter.h"

#include <cstring>

namespace velquor::win32 {

namespace {
constexpr uint32_t kRed565 = 0xF800, kGreen565 = 0x07E0, kBlue565 = 0x001F;
}  // namespace

PixelConverter::PixelConverter(const PixelMasks& masks) : bytes_per_pixel_(masks.bytes_per_pixel) {
  bool sized = bytes_per_pixel_ >= 2 && bytes_per_pixel_ <= 4;
  usable_ = sized && Describe(masks.red, &red_) && Describe(masks.green, &green_) &&
            Describe(masks.blue, &blue_);
  identity_ = usable_ && bytes_per_pixel_ == 2 && masks.red == kRed565 &&
              masks.green == kGreen565 && masks.blue == kBlue565;
}

bool PixelConverter::Describe(uint32_t mask, Channel* channel) {
  if (mask == 0) return false;
  int shift = 0;
  while ((mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  int width = 0;
  while (mask & 1) {
    mask >>= 1;
    ++width;
  }
  // Bits left over mean the channel is split in two runs, which no real screen format does.
  if (mask != 0) return false;
  channel->shift = shift;
  channel->width = width;
  return true;
}

uint32_t PixelConverter::Place(uint32_t value, int value_width, const Channel& channel) {
  // Repeat the value's bits downwards until the target width is filled (0x1F -> 0xFF), then
  // drop what does not fit.
  uint64_t widened = 0;
  int filled = 0;
  while (filled < channel.width) {
    widened = (widened << value_width) | value;
    filled += value_width;
  }
  widened >>= filled - channel.width;
  return static_cast<uint32_t>(widened << channel.shift);
}

uint32_t PixelConverter::ConvertPixel(uint16_t rgb565) const {
  return Place(rgb565 >> 11, 5, red_) | Place((rgb565 >> 5) & 0x3F, 6, green_) |
         Place(rgb565 & 0x1F, 5, blue_);
}

void PixelConverter::ConvertRow(const uint16_t* source, int count, uint8_t* destination) const {
  if (identity_) {
    std::memcpy(destination, source, static_cast<size_t>(count) * 2);
    return;
  }
  for (int i = 0; i < count; ++i) {
    uint32_t pixel = ConvertPixel(source[i]);
    for (int byte = 0; byte < bytes_per_pixel_; ++byte) {
      *destination++ = static_cast<uint8_t>(pixel >> (8 * byte));
    }
  }
}

}  // namespace velquor::win32
