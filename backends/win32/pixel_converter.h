// A DirectDraw surface holds pixels in the screen mode's own format: RGB565 on nearly all 16-bit
// hardware, RGB555 on some older cards, and 24 or 32 bits per pixel on a windowed desktop. The
// intro composes its frames in RGB565, so the copy into the surface converts them, described by
// the surface's colour masks. This file includes no Windows header, so it is tested natively.
#pragma once

#include <cstdint>

namespace velquor::win32 {

struct PixelMasks {
  int bytes_per_pixel = 0;
  uint32_t red = 0, green = 0, blue = 0;
};

class PixelConverter {
 public:
  // A converter for `masks`; IsUsable() is false for layouts it cannot write (palette modes,
  // sizes other than 2 to 4 bytes, channels that are not one run of bits).
  explicit PixelConverter(const PixelMasks& masks);

  bool IsUsable() const { return usable_; }

  // Writes `count` RGB565 pixels to `destination` in the target layout, copying the rows as
  // they are when that layout is RGB565 itself. Each channel is widened by repeating its top
  // bits, so full white stays full white in any layout.
  void ConvertRow(const uint16_t* source, int count, uint8_t* destination) const;
  uint32_t ConvertPixel(uint16_t rgb565) const;

 private:
  struct Channel {
    int shift = 0;  // position of the lowest bit in the target pixel
    int width = 0;  // bits in the target pixel
  };
  static bool Describe(uint32_t mask, Channel* channel);
  static uint32_t Place(uint32_t value, int value_width, const Channel& channel);

  bool usable_ = false;
  bool identity_ = false;  // RGB565 itself
  int bytes_per_pixel_ = 0;
  Channel red_, green_, blue_;
};

}  // namespace velquor::win32
