#include "impulse_pitch.h"

#include "fast_pitch.h"
#include "scream_letters.h"

namespace velquor::music {
namespace {

// A quarter of the tracker's sine, 64 * sin(i / 256 of a turn), rounded.
constexpr uint8_t kQuarterSine[65] = {
    0,  2,  3,  5,  6,  8,  9,  11, 12, 14, 16, 17, 19, 20, 22, 23, 24, 26, 27, 29, 30, 32,
    33, 34, 36, 37, 38, 39, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56,
    56, 57, 58, 59, 59, 60, 60, 61, 61, 62, 62, 62, 63, 63, 63, 64, 64, 64, 64, 64, 64};
// Frames a second, at most: in 256ths, as the mixer takes them, it still fits 32 bits.
constexpr int64_t kHighestFrequency = 0xFFFFFF;

int32_t Bounded(int64_t frequency) {
  return static_cast<int32_t>(frequency < 1                   ? 1
                              : frequency > kHighestFrequency ? kHighestFrequency
                                                              : frequency);
}

}  // namespace

int32_t ImpulseNoteFrequency(int note, uint32_t middle_c) {
  // A period moved down by a number of steps is a frequency moved up by as many.
  constexpr int kMiddleC = 1 + 4 * 12;
  return Bounded(FastShiftPeriod(static_cast<int32_t>(middle_c), -(note - kMiddleC) * 64, false));
}

int32_t ImpulseSlide(int32_t frequency, int units, bool linear) {
  if (linear) return Bounded(FastShiftPeriod(frequency, -units, false));
  // The period is the clock over the frequency, and sliding up takes quarters off it: the new
  // frequency is the clock over (clock / frequency - units).
  const int64_t shortened = int64_t{scream::kClock} - int64_t{units} * frequency;
  if (shortened <= 0) return Bounded(kHighestFrequency);
  return Bounded(int64_t{frequency} * scream::kClock / shortened);
}

int ImpulseWave(int wave, uint8_t position, uint32_t& random) {
  switch (wave & 3) {
    case 1:
      return 64 - (position + 1) / 2;
    case 2:
      return position < 128 ? 64 : 0;
    case 3:
      random = random * 1103515245u + 12345u;
      return static_cast<int>((random >> 16) % 129) - 64;
    default: {
      const int quarter = position & 63;
      const int value = kQuarterSine[(position & 64) != 0 ? 64 - quarter : quarter];
      return position < 128 ? value : -value;
    }
  }
}

}  // namespace velquor::music
