// The 16-bit pixel format every surface of the intro uses: RGB565, converted from 24-bit colours
// by truncation. Black and every colour darker than one step of each channel become 0, which is
// also the colour key of the transparent pictures.
#pragma once

#include <cstdint>

namespace velquor::dx {

using Pixel = uint16_t;

// A 24-bit colour as 0x00RRGGBB.
using Colour = uint32_t;

inline constexpr Colour kBlack = 0x000000;
inline constexpr Colour kWhite = 0xFFFFFF;

constexpr Pixel ToPixel(Colour colour) {
  const uint32_t red = (colour >> 16) & 0xFF;
  const uint32_t green = (colour >> 8) & 0xFF;
  const uint32_t blue = colour & 0xFF;
  return static_cast<Pixel>((red >> 3) << 11 | (green >> 2) << 5 | (blue >> 3));
}

// The form library's colour values hold blue, green and red from the high byte down.
constexpr Colour FromBgrValue(uint32_t value) {
  return (value & 0xFF) << 16 | (value & 0xFF00) | ((value >> 16) & 0xFF);
}

}  // namespace velquor::dx
