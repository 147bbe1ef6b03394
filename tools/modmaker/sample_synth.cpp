#include "sample_synth.h"

#include <algorithm>
#include <cmath>

#include "noise_generator.h"

namespace velquor::modmaker {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kLargestSampleValue = 127;
// A drum's last points fade to zero, so the sound ends without a click however loud its tail.
constexpr int kDrumFadeOutPoints = 32;

// An oscillator running `cycles` whole cycles every `span` points. Keeping the rate as a ratio of
// integers makes its phase exact at every point, so a loop of `span` points repeats precisely.
struct Voice {
  long long cycles;
  long long span;
};

double PhaseAt(const Voice& voice, long long position) {
  const long long turned = ((voice.cycles * position) % voice.span + voice.span) % voice.span;
  return static_cast<double>(turned) / static_cast<double>(voice.span);
}

double Wave(Shape shape, double phase, double duty) {
  switch (shape) {
    case Shape::kPulse:
      // Less the pulse's average, so a narrow pulse carries no offset to click on and off.
      return (phase < duty ? 1.0 : -1.0) - (2.0 * duty - 1.0);
    case Shape::kSaw:
      return 1.0 - 2.0 * phase;
    case Shape::kTriangle:
      return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    case Shape::kSine:
    case Shape::kDrum:
      break;
  }
  return std::sin(2.0 * kPi * phase);
}

std::vector<Voice> Voices(const SampleRecipe& recipe) {
  const ToneRecipe& tone = recipe.tone;
  // A sample without a loop has one voice and no sweep: one cycle every `cycle` points.
  if (recipe.loop_length == 0) return {{1, tone.cycle}};
  const long long span = recipe.loop_length;
  const double root_cycles = static_cast<double>(span) / tone.cycle;
  std::vector<Voice> voices;
  for (int semitones : tone.chord) {
    // Rounded to whole cycles per loop: a few cents off equal temperament, never a click.
    const long long cycles =
        std::max(1LL, std::llround(root_cycles * std::pow(2.0, semitones / 12.0)));
    voices.push_back({cycles, span});
    if (tone.detune != 0) voices.push_back({cycles + tone.detune, span});
  }
  return voices;
}

std::vector<double> Tone(const SampleRecipe& recipe) {
  const std::vector<Voice> voices = Voices(recipe);
  const Voice sweep_turn{1, recipe.loop_length == 0 ? 1 : recipe.loop_length};
  std::vector<double> points(recipe.length);
  for (int i = 0; i < recipe.length; ++i) {
    const long long position = i - recipe.loop_start;
    const double sweep = Wave(Shape::kTriangle, PhaseAt(sweep_turn, position), 0.0);
    const double duty = (recipe.tone.duty + recipe.tone.sweep * sweep) / 100.0;
    double sum = 0.0;
    for (const Voice& voice : voices) sum += Wave(recipe.shape, PhaseAt(voice, position), duty);
    points[i] = sum;
  }
  return points;
}

std::vector<double> Drum(const SampleRecipe& recipe) {
  const DrumRecipe& drum = recipe.drum;
  NoiseGenerator noise(drum.seed);
  const double bright = drum.bright / 100.0;
  std::vector<double> points(recipe.length);
  double phase = 0.0;
  double previous_white = 0.0;
  for (int i = 0; i < recipe.length; ++i) {
    const double milliseconds = 1000.0 * i / kDrumPlaybackRate;
    const double pitch =
        drum.pitch_end + (drum.pitch_start - drum.pitch_end) * std::exp(-milliseconds / drum.drop);
    const double tone = std::sin(2.0 * kPi * phase) * std::exp(-milliseconds / drum.tone_decay);
    phase += pitch / kDrumPlaybackRate;
    phase -= std::floor(phase);
    // The difference of two white points keeps only the hiss; `bright` blends towards it.
    const double white = noise.Next();
    const double hiss = (1.0 - bright) * white + bright * 0.5 * (white - previous_white);
    previous_white = white;
    const double hiss_envelope = std::exp(-milliseconds / drum.noise_decay);
    points[i] = drum.tone / 100.0 * tone + drum.noise / 100.0 * hiss * hiss_envelope;
  }
  const int fade = std::min(kDrumFadeOutPoints, recipe.length);
  for (int i = 0; i < fade; ++i) {
    points[recipe.length - 1 - i] *= static_cast<double>(i) / fade;
  }
  return points;
}

}  // namespace

std::vector<int8_t> SynthesiseSample(const SampleRecipe& recipe) {
  std::vector<double> points = recipe.shape == Shape::kDrum ? Drum(recipe) : Tone(recipe);
  if (recipe.loop_length == 0) std::fill_n(points.begin(), std::min<size_t>(2, points.size()), 0.0);
  double peak = 0.0;
  for (double point : points) peak = std::max(peak, std::abs(point));
  const double scale = peak == 0.0 ? 0.0 : kLargestSampleValue * recipe.level / 100.0 / peak;
  std::vector<int8_t> pcm(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    pcm[i] = static_cast<int8_t>(std::clamp<long>(std::lround(points[i] * scale),
                                                  -kLargestSampleValue - 1, kLargestSampleValue));
  }
  return pcm;
}

}  // namespace velquor::modmaker
