// A device-independent bitmap is how the intro's pictures are stored: the logo, the badge and
// the font sheet are .bmp files embedded in the program. A group may swap in its own files, so
// the reader trusts nothing in them: every field is checked against the length of the data,
// and a file that does not add up is refused with a message naming what is wrong, before a
// single pixel is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/status.h"

namespace velquor::dx {

// Largest width or height we accept. The intro's pictures are far smaller; the bound keeps a
// hostile header from asking for gigabytes of pixels.
inline constexpr int kLargestDibSide = 4096;

struct Picture {
  int width = 0, height = 0;     // pixels
  int bits_per_pixel = 0;        // as stored: 1, 4, 8 or 24 (the only ones we read)
  std::vector<uint32_t> pixels;  // width*height colours 0x00RRGGBB, top row first
};

// Reads a stored .bmp file from memory: a 14-byte file header, a 40-byte info header, the
// colour table, then uncompressed rows, bottom row first, each padded to four bytes. Only
// positive (bottom-up) heights are read. A pixel whose colour index lies past the colour table
// is an error, not black: such a file was written wrongly, and guessing would hide it.
// On failure `picture` is left empty.
Status ReadDib(const uint8_t* data, size_t size, Picture* picture);

}  // namespace velquor::dx
