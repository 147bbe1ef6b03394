// A ProTracker-style module after loading (four channels, or up to 32 for the trackers that
// wrote more in the same layout): read-only, every length and loop already made
// safe, so that the sequencer and the mixer can use it without checking anything again (only
// EFx, invert loop, rewrites sample bytes in place while the song plays, as on the Amiga). Sample
// data lives in one block of memory; each sample is a range of it. Patterns stay in the file's
// packed four-byte cells and are unpacked one row at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "vocabulary.h"

namespace velquor::music {

inline constexpr int kCellBytes = 4;
// Where a channel sounds: 0 is hard left, 256 hard right.
inline constexpr int kPanLeft = 0;
inline constexpr int kPanRight = 256;

// One sample, in bytes. Tracker files count in 16-bit words; the loader has checked that
// start + length and loop_start + loop_length all lie inside the module's sample memory.
// A sample without a loop has loop_start 0 and loop_length 2, as the tracker stores it.
struct Sample {
  uint32_t start = 0;
  uint32_t length = 0;
  uint32_t loop_start = 0;
  uint32_t loop_length = 2;
  uint8_t finetune = 0;  // 0..15: 0..7 sharpen, 8..15 are -8..-1
  uint8_t volume = 0;    // 0..64
};

// One cell of a pattern, unpacked.
struct Cell {
  uint16_t note_word = 0;  // the period (low 12 bits) and the high nibble of the sample number
  uint8_t sample = 0;      // 0 = none, 1..31
  uint8_t effect = 0;      // 0x0..0xF
  uint8_t parameter = 0;
  uint16_t Period() const { return note_word & 0xFFF; }
};

struct Module {
  char title[21] = {};
  Sample samples[kSamples];
  uint8_t orders[kMaxOrders] = {};
  int order_count = 1;
  int restart_order = 0;  // where the song goes on after its last order
  int pattern_count = 0;
  int channel_count = 4;
  uint16_t panning[kMaxChannels] = {};  // each channel's place, kPanLeft..kPanRight
  // Saved with ProTracker's own "M.K." signature (the others come from other trackers).
  bool protracker_signature = false;
  // Songs from before the tracker timed ticks with its own timer read every Fxx as a speed.
  bool vblank_timing = false;
  std::unique_ptr<uint8_t[]> patterns;      // pattern_count * PatternBytes()
  std::unique_ptr<int8_t[]> sample_memory;  // every sample, then kSampleGuardBytes of zeros
  uint32_t sample_memory_size = 0;          // without the guard

  // The cell at a row of the pattern an order plays; an order naming a pattern the file does not
  // hold plays as empty rows.
  Cell CellAt(int order, int row, int channel) const;
  size_t PatternBytes() const {
    return static_cast<size_t>(kRowsPerPattern) * channel_count * kCellBytes;
  }
};

// Zero bytes after the last sample, so that reading one sample past any range stays in memory.
inline constexpr uint32_t kSampleGuardBytes = 4;

// Parses `size` bytes of a module file into `module`; on failure `module` is left unchanged.
LoadError ParseModule(const uint8_t* data, size_t size, Module* module);

}  // namespace velquor::music
