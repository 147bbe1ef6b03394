#include "impulse_unpack.h"

#include "little_endian.h"

namespace velquor::music {
namespace {

// Reads bits, least significant first, from one block; past its end it reads nothing.
class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Read(int count, uint32_t* value) {
    if (static_cast<size_t>(count) > size_ * 8 - bit_) return false;
    uint32_t result = 0;
    for (int i = 0; i < count; ++i, ++bit_) {
      result |= uint32_t{(data_[bit_ >> 3] >> (bit_ & 7)) & 1u} << i;
    }
    *value = result;
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t bit_ = 0;
};

// Decodes one block of at most `frames` frames; returns how many it decoded.
uint32_t UnpackBlock(BitReader& bits, PackedSample format, uint32_t frames, int16_t* to) {
  // The widest value is one more bit than a sample: that bit, when set, names a new width.
  const int sample_bits = format.wide ? 16 : 8;
  const int widest = sample_bits + 1;
  int width = widest;
  int32_t delta = 0;
  int32_t sum = 0;
  uint32_t done = 0;
  while (done < frames) {
    uint32_t value = 0;
    if (!bits.Read(width, &value)) break;
    int new_width = 0;
    if (width < 7) {
      // Narrow widths: one reserved value, then the new width in three bits (four for 16-bit).
      if (value == 1u << (width - 1)) {
        uint32_t named = 0;
        if (!bits.Read(format.wide ? 4 : 3, &named)) break;
        new_width = static_cast<int>(named) + 1;
      }
    } else if (width < widest) {
      // Middle widths: a band of values just under the top of the range names a width.
      const uint32_t border = (((1u << sample_bits) - 1) >> (widest - width)) - (sample_bits / 2);
      if (value > border && value <= border + static_cast<uint32_t>(sample_bits)) {
        new_width = static_cast<int>(value - border);
      }
    } else if ((value & (1u << sample_bits)) != 0) {
      new_width = static_cast<int>((value + 1) & 0xFF);
      if (new_width < 1 || new_width > widest) break;
      width = new_width;
      continue;
    }
    if (new_width != 0) {
      // The width named is skipped over: widths from there on count one higher.
      width = new_width < width ? new_width : new_width + 1;
      continue;
    }
    // The value's own bits, sign-extended from its width (or its sample's width).
    const int shift = 32 - (width < sample_bits ? width : sample_bits);
    const int32_t step = static_cast<int32_t>(value << shift) >> shift;
    delta = format.wide ? static_cast<int16_t>(delta + step) : static_cast<int8_t>(delta + step);
    sum = format.wide ? static_cast<int16_t>(sum + delta) : static_cast<int8_t>(sum + delta);
    const int32_t frame = format.double_delta ? sum : delta;
    to[done++] = static_cast<int16_t>(format.wide ? frame : frame * 256);
  }
  return done;
}

}  // namespace

uint32_t UnpackSample(const uint8_t* data, size_t size, PackedSample format, uint32_t frames,
                      int16_t* to, size_t* used) {
  const uint32_t block_frames = format.wide ? 0x4000 : 0x8000;
  uint32_t done = 0;
  size_t at = 0;
  while (done < frames && Holds(size, at, 2)) {
    const size_t block_bytes = Word(data + at);
    at += 2;
    if (!Holds(size, at, block_bytes)) break;
    BitReader bits(data + at, block_bytes);
    at += block_bytes;
    const uint32_t wanted = frames - done < block_frames ? frames - done : block_frames;
    const uint32_t decoded = UnpackBlock(bits, format, wanted, to + done);
    done += decoded;
    if (decoded < wanted) break;
  }
  *used = at;
  return done;
}

}  // namespace velquor::music
