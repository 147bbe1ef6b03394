#include "resonant_filter.h"

#include "vocabulary.h"

namespace velquor::music {
namespace {

int Clamp(int value, int low, int high) {
  return value < low ? low : value > high ? high : value;
}

// `base` to a whole power of at most 254, by steps: the release carries no maths library, and
// the settings are whole numbers.
float Power(float base, int exponent) {
  float result = 1;
  while (exponent-- > 0) result *= base;
  return result;
}

// The tracker's scale: 110 Hz times 2 to the 1/4, up a quarter tone (2 to the 1/24) per step,
// an eighth of a tone per half step.
constexpr float kLowestCutoff = 130.812783f;
constexpr float kEighthTone = 1.01454533f;
// The damping falls by 24 dB over the resonance's 128 steps: 10 to the -24 / 128 / 20 a step.
constexpr float kResonanceStep = 0.978644591f;
constexpr float kPi = 3.14159265f;

}  // namespace

void ResonantFilter::Tune(int cutoff, int resonance) {
  // At most about 5 kHz, well inside the output's range.
  const float frequency = kLowestCutoff * Power(kEighthTone, Clamp(cutoff, 0, kOpenHalfSteps));
  const float damping = Power(kResonanceStep, Clamp(resonance, 0, 127));
  const float ratio = static_cast<float>(kSampleRate) / (2 * kPi * frequency);
  const float d = damping * ratio + damping - 1;
  const float e = ratio * ratio;
  const float scale = 1 / (1 + d + e);
  input = scale;
  first = (d + e + e) * scale;
  second = -e * scale;
}

bool ResonantFilter::Steer(int cutoff, int resonance) {
  if (cutoff >= kOpenHalfSteps && resonance == 0) return false;
  Tune(cutoff, resonance);
  if (!on) Clear();
  on = true;
  return true;
}

}  // namespace velquor::music
