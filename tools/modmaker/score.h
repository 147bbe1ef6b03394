// The score is the editable source of the intro's tune: the sample recipes the synthesiser turns
// into sound, the patterns as tracker rows, and the order they play in. The parser fills it from
// text; the synthesiser and the module writer read it. Nothing here knows the text or the bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velquor::modmaker {

inline constexpr int kSampleSlots = 31;
inline constexpr int kChannels = 4;
inline constexpr int kRowsPerPattern = 64;
inline constexpr int kMaxPatterns = 64;  // "M.K." modules address no more
inline constexpr int kMaxOrders = 128;
inline constexpr int kTitleLength = 20;
inline constexpr int kSampleNameLength = 22;

enum class Shape { kPulse, kSaw, kTriangle, kSine, kDrum };

// A pitched sound: one or more oscillators whose cycles fit the loop exactly, so the loop is
// seamless however many voices, detuned twins or pulse-width sweeps it holds.
struct ToneRecipe {
  int cycle = 32;             // sample points per cycle of the root voice
  int duty = 50;              // pulse: percent of the cycle spent high
  int sweep = 0;              // pulse: duty swings this many percent each way once per loop
  std::vector<int> chord{0};  // semitones above the root, one voice each
  int detune = 0;             // each voice gets a twin this many cycles per loop faster
};

// A drum: a sine whose pitch falls from `pitch_start` towards `pitch_end` plus filtered noise,
// each with its own exponential decay. Made for playing at the note C-3.
struct DrumRecipe {
  int pitch_start = 0;    // Hz
  int pitch_end = 0;      // Hz
  int drop = 20;          // ms for the pitch to fall most of the way
  int tone = 0;           // percent of the sine in the mix
  int tone_decay = 100;   // ms
  int noise = 0;          // percent of noise in the mix
  int noise_decay = 100;  // ms
  int bright = 0;         // percent: 0 plain white noise, 100 only its high end
  uint32_t seed = 1;      // of the noise generator, so each drum keeps its own grain
};

struct SampleRecipe {
  int number = 0;  // 1 .. 31, as the patterns call it
  std::string name;
  Shape shape = Shape::kPulse;
  int length = 0;       // sample points (bytes), even
  int loop_start = 0;   // sample points, even
  int loop_length = 0;  // sample points, even; 0 plays the sample once
  int volume = 64;      // 0 .. 64
  int finetune = 0;     // -8 .. 7 eighths of a semitone
  int level = 100;      // peak of the waveform, percent of the 8-bit range
  ToneRecipe tone;
  DrumRecipe drum;
  int line = 0;  // where the score defines it, for messages about it
};

// One channel of one row, as a tracker shows it: `C-3 01 C40`.
struct Cell {
  int period = 0;  // Amiga period of the note at finetune 0; 0 for no note
  int sample = 0;  // 0 for none
  int effect = 0;
  int parameter = 0;
};

using Row = std::array<Cell, kChannels>;

struct Pattern {
  std::array<Row, kRowsPerPattern> rows{};
};

struct Score {
  std::string title;
  std::vector<SampleRecipe> samples;  // in the order the score defines them
  std::vector<Pattern> patterns;      // numbered from 0 without gaps
  std::vector<int> order;             // pattern numbers in playing order
};

}  // namespace velquor::modmaker
