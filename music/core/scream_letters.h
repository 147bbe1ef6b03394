// Scream Tracker's effects as a module's cells hold them (letters, A = 1 .. Z = 26), with those
// Impulse Tracker added, and its clock, for the formats played by its rules: its own, and the ones
// loaded into them.
#pragma once

#include <cstdint>

#include "module.h"

namespace velquor::music::scream {

enum Letter : uint8_t {
  kSpeed = 1,           // A
  kJump,                // B
  kBreak,               // C
  kVolumeSlide,         // D
  kSlideDown,           // E
  kSlideUp,             // F
  kTonePortamento,      // G
  kVibrato,             // H
  kTremor,              // I
  kArpeggio,            // J
  kVibratoVolume,       // K
  kPortamentoVolume,    // L
  kChannelVolume,       // M (Impulse Tracker's)
  kChannelVolumeSlide,  // N (Impulse Tracker's)
  kOffset,              // O
  kPanningSlide,        // P (Impulse Tracker's)
  kRetrigger,           // Q
  kTremolo,             // R
  kSpecial,             // S
  kTempo,               // T
  kFineVibrato,         // U
  kGlobalVolume,        // V
  kGlobalVolumeSlide,   // W (Impulse Tracker's)
  kPanning,             // X
  kPanbrello,           // Y (Impulse Tracker's)
  kMidiMacro,           // Z (Impulse Tracker's)
};

// Scream Tracker's periods count in quarters of the Amiga's and its clock is four times the
// NTSC Amiga's: a sample tuned to 8363 Hz at C-4 plays at period 1712 there. Impulse Tracker
// counts its Amiga-style slides the same way.
inline constexpr uint32_t kClock = 14317056;

// Pitch and orders as the PC trackers that count in these periods have them: the clock above, no
// Amiga floor under the period, and order numbers up to 255.
inline void UsePitchAndOrders(Rules& rules) {
  rules.period_clock = kClock;
  rules.lowest_period = 1;
  rules.order_mask = 0xFF;
}

}  // namespace velquor::music::scream
