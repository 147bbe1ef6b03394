// The three wave tables that move the effects, and the phase counter that indexes them once per
// drawn frame. All three repeat every 256 entries; the phase runs through 257 states (0..256),
// so the frames drawn at phases 256 and 0 look alike.
#pragma once

#include <array>
#include <cstdint>

namespace velquor {

// The effects read indices 0..1023. Only one period of each table is stored, which an index
// wraps to, and every entry lies within -82..82, so a byte holds it: the tables cost the program
// 768 bytes instead of 12 KiB.
inline constexpr int kWaveTableSize = 1024;
inline constexpr int kWavePeriod = 256;

class WaveTable {
 public:
  // n within 0..kWaveTableSize - 1.
  constexpr int8_t operator[](int n) const { return period[n & (kWavePeriod - 1)]; }

  std::array<int8_t, kWavePeriod> period;
};

// round(32 + 32 * sin(2 pi * 3 (n + 1) / 256)): the tops of the raster columns.
extern const WaveTable kOffsetTable;
// round(24 - 24 * sin(2 pi (n + 1) / 128)): the raster columns' tops (read backwards) and heights.
extern const WaveTable kHeightTable;
// round(-82 * sin(2 pi (n + 1) / 256)): the scroller's vertical offset.
extern const WaveTable kBounceTable;

class WavePhase {
 public:
  int32_t Value() const { return value_; }
  // Past 255 back to 0, otherwise one more: 0, 1, ..., 256, 0, ...
  int32_t Advance() {
    value_ = value_ > 255 ? 0 : value_ + 1;
    return value_;
  }

 private:
  int32_t value_ = 0;
};

}  // namespace velquor
