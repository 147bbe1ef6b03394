#include "mixer.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "vocabulary.h"

namespace velquor::music {
namespace {

// About 1.5 ms: short enough to keep attacks crisp, long enough to remove the click.
constexpr int kRampFrames = 64;

// A side's weight of 0..256 on the square-root law: 256 * sqrt(weight / 256), rounded down. The
// square root of a whole number this small is exact in a double, so its floor is the integer
// root; it is taken for every voice at every tick, where a search would cost more than the mixing.
int SquareRootWeight(int weight) {
  return static_cast<int>(std::sqrt(static_cast<double>(weight * 256)));
}
constexpr int kChunkFrames = 1024;
// A sample byte interpolated to 16 bits, times a gain of up to 16384 (volume 64, full side,
// amplify 100), is at most 2^29; each stream adds it shifted down by kStreamShift so that eight
// streams (four voices and their fading tails) cannot overflow, and the sum is shifted down by
// kOutputShift to 16 bits: one full channel at amplify 50 reaches half of full scale. Songs with
// more than four channels give each a gain shifted down by HeadroomShift, keeping the same bound.
constexpr int kStreamShift = 4;
constexpr int kOutputShift = 10;

int Clamp(int value, int low, int high) {
  return value < low ? low : value > high ? high : value;
}

void Retarget(Gains& gains, int32_t left, int32_t right, int frames) {
  left <<= 16;
  right <<= 16;
  // A ramp already on its way to these gains goes on: how the caller cuts its buffers into
  // Render calls must not change the sound.
  if (gains.ramp_frames > 0 && gains.target_left == left && gains.target_right == right) return;
  if (frames == 0 || (gains.left == left && gains.right == right)) {
    gains = Gains{left, right, 0, 0, 0, left, right};
    return;
  }
  gains.target_left = left;
  gains.target_right = right;
  gains.left_step = (left - gains.left) / frames;
  gains.right_step = (right - gains.right) / frames;
  gains.ramp_frames = frames;
}

// One value between 16-bit samples `a` and `b`, `fraction` (0..255) of the way. For 8-bit samples
// widened (times 256) this is exactly a * 256 + (b - a) * fraction.
inline int Interpolate(int16_t a, int16_t b, uint32_t fraction) {
  return a + (((b - a) * static_cast<int>(fraction)) >> 8);
}

// Adds `frames` frames at a constant gain into every other value of `mix` (one side).
void MixOneSide(const int16_t* data, uint64_t& position, uint64_t step, int gain, int32_t* mix,
                int frames) {
  // A local copy: writes through `mix` could otherwise alias the stream's position.
  uint64_t at = position;
  for (int i = 0; i < frames; ++i) {
    const uint32_t index = static_cast<uint32_t>(at >> 32);
    const int value = Interpolate(data[index], data[index + 1], static_cast<uint32_t>(at) >> 24);
    mix[2 * i] += (value * gain) >> kStreamShift;
    at += step;
  }
  position = at;
}

#if defined(__SSE2__)
// Gains a 16-bit multiply takes as they are.
bool FitsFifteenBits(int gain) {
  return gain >= 0 && gain < 32768;
}

// Mixes the frames of a run four at a time and returns how many it mixed (a multiple of four;
// the caller mixes the rest). Each frame's two neighbouring samples are read as one 32-bit word
// and weighed by (256 - fraction, fraction) in one multiply-add: a * (256 - f) + b * f is
// a * 256 + (b - a) * f, so shifted down by 8 it is exactly Interpolate's value. A second
// multiply-add meets each value with both sides' gains, which must fit in 15 bits.
int MixFourAtATime(const int16_t* data, uint64_t& position, uint64_t step, int left, int right,
                   int32_t* mix, int frames) {
  const __m128i gains = _mm_set_epi32(right, left, right, left);
  const __m128i middle = _mm_set1_epi32(256);
  // The fractions come from the positions' low halves, which move on by the step's low half
  // modulo 2^32 whatever the carries into the high halves.
  const uint32_t low = static_cast<uint32_t>(position);
  const uint32_t step_low = static_cast<uint32_t>(step);
  __m128i lows = _mm_set_epi32(static_cast<int32_t>(low + 3 * step_low),
                               static_cast<int32_t>(low + 2 * step_low),
                               static_cast<int32_t>(low + step_low), static_cast<int32_t>(low));
  const __m128i lows_step = _mm_set1_epi32(static_cast<int32_t>(4 * step_low));
  uint64_t at = position;
  int done = 0;
  for (; done + 4 <= frames; done += 4) {
    int32_t pairs_of_samples[4];
    for (int32_t& pair : pairs_of_samples) {
      std::memcpy(&pair, data + static_cast<uint32_t>(at >> 32), sizeof pair);
      at += step;
    }
    const __m128i pairs = _mm_set_epi32(pairs_of_samples[3], pairs_of_samples[2],
                                        pairs_of_samples[1], pairs_of_samples[0]);
    const __m128i fractions = _mm_srli_epi32(lows, 24);
    const __m128i weights =
        _mm_add_epi32(_mm_sub_epi32(_mm_slli_epi32(fractions, 16), fractions), middle);
    // Each value lies between two 16-bit samples, so its low half read as 16 bits is the value.
    const __m128i values = _mm_srai_epi32(_mm_madd_epi16(pairs, weights), 8);
    int32_t* sides = mix + 2 * done;
    for (int half = 0; half < 2; ++half) {
      const __m128i twice =
          half == 0 ? _mm_unpacklo_epi32(values, values) : _mm_unpackhi_epi32(values, values);
      __m128i* target = reinterpret_cast<__m128i*>(sides + 4 * half);
      const __m128i added = _mm_srai_epi32(_mm_madd_epi16(twice, gains), kStreamShift);
      _mm_storeu_si128(target, _mm_add_epi32(_mm_loadu_si128(target), added));
    }
    lows = _mm_add_epi32(lows, lows_step);
  }
  position = at;
  return done;
}
#endif

// Mixes `frames` frames through a filter, one at a time: each frame's filtered value depends on
// the frames before it. Silence is filtered too, so that the filter rings on as the tracker's did.
void MixFiltered(const int16_t* data, uint64_t& position, uint64_t step, Gains& gains,
                 ResonantFilter& filter, int32_t* mix, int frames) {
  // Local copies, kept in registers: writes through `mix` could otherwise alias them.
  ResonantFilter local = filter;
  Gains weights = gains;
  uint64_t at = position;
  for (int i = 0; i < frames; ++i) {
    const uint32_t index = static_cast<uint32_t>(at >> 32);
    const int value =
        local.Next(Interpolate(data[index], data[index + 1], static_cast<uint32_t>(at) >> 24));
    mix[2 * i] += (value * (weights.left >> 16)) >> kStreamShift;
    mix[2 * i + 1] += (value * (weights.right >> 16)) >> kStreamShift;
    if (weights.ramp_frames > 0) {
      weights.left += weights.left_step;
      weights.right += weights.right_step;
      if (--weights.ramp_frames == 0) weights.Pass(0);
    }
    at += step;
  }
  filter = local;
  gains = weights;
  position = at;
}

// Mixes `frames` frames reading bytes `data[index]` and `data[index + 1]`, which the caller has
// checked lie inside the playing block for all of them.
void MixRun(const int16_t* data, uint64_t& position, uint64_t step, Gains& gains,
            ResonantFilter& filter, int32_t* mix, int frames) {
  if (filter.on) {
    MixFiltered(data, position, step, gains, filter, mix, frames);
    return;
  }
  while (gains.ramp_frames > 0 && frames > 0) {
    const uint32_t index = static_cast<uint32_t>(position >> 32);
    const int value =
        Interpolate(data[index], data[index + 1], static_cast<uint32_t>(position) >> 24);
    mix[0] += (value * (gains.left >> 16)) >> kStreamShift;
    mix[1] += (value * (gains.right >> 16)) >> kStreamShift;
    gains.left += gains.left_step;
    gains.right += gains.right_step;
    if (--gains.ramp_frames == 0) gains.Pass(0);
    position += step;
    mix += 2;
    --frames;
  }
  const int left = gains.left >> 16;
  const int right = gains.right >> 16;
  if (left == 0 && right == 0) {
    position += step * static_cast<uint64_t>(frames);
    return;
  }
#if defined(__SSE2__)
  if (frames >= 4 && FitsFifteenBits(left) && FitsFifteenBits(right)) {
    const int done = MixFourAtATime(data, position, step, left, right, mix, frames);
    mix += 2 * done;
    frames -= done;
  }
#endif
  if (left == 0 || right == 0) {
    // A channel panned fully to one side, the usual Amiga case: one side's work only.
    MixOneSide(data, position, step, left + right, mix + (left == 0 ? 1 : 0), frames);
  } else {
    uint64_t at = position;
    for (int i = 0; i < frames; ++i) {
      const uint32_t index = static_cast<uint32_t>(at >> 32);
      const int value = Interpolate(data[index], data[index + 1], static_cast<uint32_t>(at) >> 24);
      mix[2 * i] += (value * left) >> kStreamShift;
      mix[2 * i + 1] += (value * right) >> kStreamShift;
      at += step;
    }
    position = at;
  }
}

// Mixes `frames` frames of a stream into `mix`, following it across block ends.
void MixStream(SampleStream& stream, uint64_t step, Gains& gains, ResonantFilter& filter,
               const int16_t* memory, int32_t* mix, int frames) {
  while (frames > 0 && stream.running && stream.TakeNextIfSilent()) {
    const int16_t* data = memory + stream.playing.start;
    const uint32_t length = stream.playing.length;
    const uint32_t index = static_cast<uint32_t>(stream.position >> 32);
    int run = 1;
    if (index + 1 < length) {
      const uint64_t last = uint64_t{length - 1} << 32;
      const uint64_t reachable = step ? (last - stream.position + step - 1) / step : frames;
      run = reachable < static_cast<uint64_t>(frames) ? static_cast<int>(reachable) : frames;
      MixRun(data, stream.position, step, gains, filter, mix, run);
    } else {
      // The last byte of a block leads into the first byte of the block the chip takes next.
      const int16_t pair[2] = {
          data[index], stream.next.Audible() ? memory[stream.next.start] : static_cast<int16_t>(0)};
      uint64_t position = stream.position & 0xFFFFFFFFu;
      MixRun(pair, position, step, gains, filter, mix, 1);
      stream.position += step;
    }
    mix += 2 * run;
    frames -= run;
    if ((stream.position >> 32) >= length) {
      stream.position -= uint64_t{length} << 32;
      stream.playing = stream.next;
      if ((stream.position >> 32) >= stream.playing.length) stream.position = 0;
    }
  }
  // Whatever is left of a ramp over silence is over by the time sound comes back.
  if (frames > 0) gains.Pass(frames);
}

// Shifts `count` values of the sum down to 16 bits, saturating.
void ToOutput(const int32_t* mix, int16_t* out, int count) {
  int i = 0;
#if defined(__SSE2__)
  // Packing into 16 bits saturates just as the clamp below does.
  for (; i + 8 <= count; i += 8) {
    const __m128i* from = reinterpret_cast<const __m128i*>(mix + i);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_packs_epi32(_mm_srai_epi32(_mm_loadu_si128(from), kOutputShift),
                                     _mm_srai_epi32(_mm_loadu_si128(from + 1), kOutputShift)));
  }
#endif
  for (; i < count; ++i) {
    out[i] = static_cast<int16_t>(Clamp(mix[i] >> kOutputShift, -32768, 32767));
  }
}

// The voices to mix: one per channel, then the background voices that sound or fade out. The
// background takes no headroom of its own: the headroom left for the channels holds it (see
// kBackgroundVoices), and a song with many notes sounding at once saturates, as in the tracker.
int ActiveVoices(Voice* voices, int channels, Voice** active) {
  int count = 0;
  for (int i = 0; i < kMaxVoices; ++i) {
    const Voice& voice = voices[i];
    if (i < channels || (i >= kMaxChannels && (voice.stream.running || voice.tail.running))) {
      active[count++] = &voices[i];
    }
  }
  return count;
}

int HeadroomShift(int count) {
  int shift = 0;
  while ((4 << shift) < count) ++shift;
  return shift;
}

}  // namespace

uint64_t StepForPeriod(uint16_t period, const Rules& rules) {
  if (period == 0) return 0;
  const uint64_t chip_period = period < rules.lowest_period ? rules.lowest_period : period;
  return (uint64_t{rules.period_clock} << 32) / (chip_period * kSampleRate);
}

void Mixer::SetSeparation(int percent) {
  separation_ = Clamp(percent, 0, 100);
}

void Mixer::SetAmplify(int amount) {
  amplify_ = Clamp(amount, 0, 100);
}

void Mixer::PrepareVoice(Voice& voice, int headroom_shift, const Rules& rules) {
  // Out of 256, the left side weighs 256 for a channel hard left; the separation draws every
  // channel towards 128 on both sides.
  int left_side = voice.surround ? 128 : 128 + (128 - voice.pan) * separation_ / 100;
  int right_side = 256 - left_side;
  if (rules.square_root_panning) {
    left_side = SquareRootWeight(left_side);
    right_side = SquareRootWeight(right_side);
  }
  const int loudness = voice.volume * amplify_;
  const int32_t left = (loudness * left_side / 100) >> headroom_shift;
  const int32_t right =
      (voice.surround ? -1 : 1) * ((loudness * right_side / 100) >> headroom_shift);
  const bool tuned_by_frequency =
      rules.effects == EffectSet::kFastTracker || rules.effects == EffectSet::kImpulseTracker;
  voice.step = tuned_by_frequency ? (uint64_t{voice.frequency} << 24) / kSampleRate
                                  : StepForPeriod(voice.period, rules);
  if (voice.restarted) {
    voice.restarted = false;
    if (ramping_) {
      voice.tail_gains = voice.gains;
      Retarget(voice.tail_gains, 0, 0, kRampFrames);
      voice.gains = Gains{};
    } else {
      voice.tail.running = false;
    }
  }
  Retarget(voice.gains, left, right, ramping_ ? kRampFrames : 0);
}

void Mixer::Mix(Voice* voices, const Module& module, int16_t* out, size_t frames) {
  const int16_t* memory = module.wide_sample_memory.get();
  Voice* active[kMaxVoices];
  const int count = ActiveVoices(voices, module.channel_count, active);
  const int headroom_shift = HeadroomShift(module.channel_count);
  for (int i = 0; i < count; ++i) PrepareVoice(*active[i], headroom_shift, module.rules);
  int32_t mix[2 * kChunkFrames];
  while (frames > 0) {
    const int chunk = frames < kChunkFrames ? static_cast<int>(frames) : kChunkFrames;
    for (int i = 0; i < 2 * chunk; ++i) mix[i] = 0;
    for (int i = 0; i < count; ++i) {
      Voice& voice = *active[i];
      MixStream(voice.stream, voice.step, voice.gains, voice.filter, memory, mix, chunk);
      if (voice.tail.running) {
        MixStream(voice.tail, voice.tail_step, voice.tail_gains, voice.tail_filter, memory, mix,
                  chunk);
        if (voice.tail_gains.ramp_frames == 0) voice.tail.running = false;
      }
    }
    ToOutput(mix, out, 2 * chunk);
    out += 2 * chunk;
    frames -= static_cast<size_t>(chunk);
  }
}

void Mixer::Skip(Voice* voices, const Module& module, size_t frames) {
  Voice* active[kMaxVoices];
  const int count = ActiveVoices(voices, module.channel_count, active);
  const int headroom_shift = HeadroomShift(module.channel_count);
  for (int i = 0; i < count; ++i) {
    Voice& voice = *active[i];
    PrepareVoice(voice, headroom_shift, module.rules);
    voice.stream.Advance(voice.step * frames);
    voice.gains.Pass(voice.gains.ramp_frames);
    voice.tail.running = false;
  }
}

}  // namespace velquor::music
