// Turns the channels into 16-bit stereo at 44100 Hz. Each channel is resampled from its period
// with linear interpolation, weighted by its volume and its place between the sides (brought
// towards the middle as the separation falls) and summed; the sum saturates instead of wrapping.
// Beyond four channels each one weighs half as much per doubling, so that the sum cannot
// overflow. A voice whose resonant filter is on (Impulse Tracker's) is filtered between the
// interpolation and the volume, one frame at a time; every other voice mixes four at a time
// where the processor allows. With ramping on, volume changes glide over a few milliseconds
// and a cut or restarted note fades out its old sound while the new one fades in.
#pragma once

#include <cstddef>
#include <cstdint>

#include "module.h"
#include "voice.h"

namespace velquor::music {

inline constexpr int kDefaultSeparation = 100;
inline constexpr int kDefaultAmplify = 50;

class Mixer {
 public:
  void SetRamping(bool ramping) { ramping_ = ramping; }
  void SetSeparation(int percent);  // 0..100, clamped
  void SetAmplify(int amount);      // 0..100, clamped
  int Separation() const { return separation_; }

  // Mixes `frames` frames of the module's voices, one per channel, into `out`, interleaved left
  // and right, from the module's sample memory.
  void Mix(Voice* voices, const Module& module, int16_t* out, size_t frames);
  // Moves the voices on by `frames` frames without producing sound.
  void Skip(Voice* voices, const Module& module, size_t frames);

 private:
  void PrepareVoice(Voice& voice, int headroom_shift, const Rules& rules);

  bool ramping_ = false;
  int separation_ = kDefaultSeparation;
  int amplify_ = kDefaultAmplify;
};

// Sample frames one output frame moves on at a period (32.32 fixed point), by the format's
// clock. The Amiga cannot fetch faster than period 113 allows; period 0 holds the channel still.
uint64_t StepForPeriod(uint16_t period, const Rules& rules);

}  // namespace velquor::music
