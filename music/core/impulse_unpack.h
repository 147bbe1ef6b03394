// Impulse Tracker's compressed samples (versions 2.14 and 2.15 of the tracker): blocks of
// variable-width deltas, each block a 16-bit byte count and then its bits, least significant
// first. Nothing in them is trusted: a block that claims more bytes than the file holds, or bits
// that name an impossible width, end the sample there, and what was decoded up to then is kept.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velquor::music {

struct PackedSample {
  bool wide = false;          // 16-bit deltas (else 8-bit)
  bool double_delta = false;  // version 2.15: the deltas are summed twice
};

// Decodes up to `frames` frames of one channel from `size` bytes at `data` into `to`; returns how
// many frames it decoded, and in `used` how many bytes the blocks it read took.
uint32_t UnpackSample(const uint8_t* data, size_t size, PackedSample format, uint32_t frames,
                      int16_t* to, size_t* used);

}  // namespace velquor::music
