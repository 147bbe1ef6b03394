// The intro's 16-bit RGB565 pixels as 8-bit RGB, as every file the capture command writes shows
// them: each channel widened with its top bits repeated, so that white stays 255.
#pragma once

#include <cstdint>

namespace velquor::capture {

inline uint8_t WidenChannel(uint32_t value, int bits) {
  return static_cast<uint8_t>((value << (8 - bits)) | (value >> (2 * bits - 8)));
}

// Writes the pixel's red, green and blue to out[0..2].
inline void WidenPixel(uint16_t pixel, uint8_t* out) {
  out[0] = WidenChannel(pixel >> 11, 5);
  out[1] = WidenChannel((pixel >> 5) & 0x3F, 6);
  out[2] = WidenChannel(pixel & 0x1F, 5);
}

}  // namespace velquor::capture
