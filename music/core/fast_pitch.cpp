#include "fast_pitch.h"

namespace velquor::music {
namespace {

// 2^(i / 12) and 2^(i / 768), in 16.16 fixed point.
constexpr uint32_t kSemitone[12] = {65536, 69433, 73562,  77936,  82570,  87480,
                                    92682, 98193, 104032, 110218, 116772, 123715};
constexpr uint32_t kStep[64] = {
    65536, 65595, 65654, 65714, 65773, 65832, 65892, 65951, 66011, 66071, 66130, 66190, 66250,
    66309, 66369, 66429, 66489, 66549, 66609, 66670, 66730, 66790, 66850, 66911, 66971, 67032,
    67092, 67153, 67213, 67274, 67335, 67395, 67456, 67517, 67578, 67639, 67700, 67761, 67823,
    67884, 67945, 68007, 68068, 68129, 68191, 68252, 68314, 68376, 68438, 68499, 68561, 68623,
    68685, 68747, 68809, 68871, 68933, 68996, 69058, 69120, 69183, 69245, 69308, 69370};
constexpr int kStepsPerOctave = 768;
// C-4 plays 8363 frames a second: period 4608 on the linear table, 1712 on the Amiga one.
constexpr uint64_t kMiddleC = 8363 * 256;
constexpr int32_t kLinearMiddleC = 4608;
constexpr int32_t kLinearTop = 7680;
constexpr uint64_t kAmigaC0 = 27392;
// The highest note an instrument plays (B-9), and the highest an arpeggio reaches (C-8).
constexpr int kFastTopNote = 118;
constexpr int kArpeggioTopNote = 96;
// Beyond this many octaves down every pitch is silence.
constexpr int kOctaves = 24;

// 2^(steps / 768) in 16.16 fixed point, for 0 <= steps < kOctaves octaves.
uint64_t Exp2(int steps) {
  const int rest = steps % kStepsPerOctave;
  return ((uint64_t{kSemitone[rest / 64]} * kStep[rest % 64]) >> 16) << (steps / kStepsPerOctave);
}

}  // namespace

int32_t FastNotePeriod(int note, int fine_tune, bool linear) {
  const int steps = note * 64 + fine_tune / 2;
  if (linear) return kLinearTop - steps;
  return static_cast<int32_t>((kAmigaC0 << 16) / Exp2(steps < 0 ? 0 : steps));
}

int32_t FastShiftPeriod(int32_t period, int steps, bool linear) {
  if (linear) return period - steps;
  if (steps >= 0)
    return static_cast<int32_t>((int64_t{period} << 16) / static_cast<int64_t>(Exp2(steps)));
  return static_cast<int32_t>((int64_t{period} * static_cast<int64_t>(Exp2(-steps))) >> 16);
}

int32_t FastArpeggioPeriod(int32_t period, int semitones, int fine_tune, bool linear) {
  // Periods fall as notes rise: find the first note at or above the pitch, then the nearer of it
  // and the one below.
  int low = 0, high = kFastTopNote;
  while (low < high) {
    const int middle = (low + high) / 2;
    if (FastNotePeriod(middle, fine_tune, linear) <= period) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  if (low > 0 && FastNotePeriod(low - 1, fine_tune, linear) - period <
                     period - FastNotePeriod(low, fine_tune, linear)) {
    --low;
  }
  const int note = low + semitones;
  if (note > kArpeggioTopNote) return FastNotePeriod(kArpeggioTopNote, 0, linear);
  return FastNotePeriod(note, fine_tune, linear);
}

uint32_t FastFrequency(int32_t period, bool linear) {
  if (period <= 0) return 0;
  if (!linear) return static_cast<uint32_t>(kMiddleC * 1712 / static_cast<uint32_t>(period));
  const int steps = kLinearMiddleC - period;
  if (steps >= 0) return static_cast<uint32_t>((kMiddleC * Exp2(steps)) >> 16);
  if (-steps >= kOctaves * kStepsPerOctave) return 0;
  return static_cast<uint32_t>((kMiddleC << 16) / Exp2(-steps));
}

}  // namespace velquor::music
