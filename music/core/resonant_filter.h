// Impulse Tracker's resonant low-pass filter, one per voice: two poles, the output fed back from
// the two frames before. A cutoff of 0..127 names a frequency on a scale of quarter tones from
// about 130 Hz up to about 5 kHz, and a resonance of 0..127 lifts the frequencies around it by up
// to 24 dB; the mixer runs a sample through the filter after interpolating it and before weighing
// it by its volume. A voice whose filter is off mixes as it did without one.
#pragma once

namespace velquor::music {

// Full cutoff without resonance: the tracker does not filter a note at these settings.
inline constexpr int kOpenCutoff = 127;
inline constexpr int kOpenHalfSteps = 2 * kOpenCutoff;

struct ResonantFilter {
  bool on = false;
  // y = input * x + first * y[-1] + second * y[-2]
  float input = 1;
  float first = 0;
  float second = 0;
  float last = 0;  // y[-1]
  float before_last = 0;

  // Sets the response for a cutoff in half steps of the tracker's scale (0..254, twice a
  // setting, so that a filter envelope moves it finer) and a resonance of 0..127 (both clamped),
  // keeping the history, so that a change while a note sounds does not click.
  void Tune(int cutoff, int resonance);
  // Filters at these settings from now on, unless the cutoff is full and there is no resonance,
  // which leaves the filter as it was: off, or on as last tuned. Whether it was tuned.
  bool Steer(int cutoff, int resonance);
  // Forgets the history, as a new note does.
  void Clear() { last = before_last = 0; }
  // The filtered value of one frame.
  int Next(int value) {
    // The last output is added last: the frames wait on each other only through that sum.
    float y = input * static_cast<float>(value) + second * before_last + first * last;
    // A resonant filter at its limits can ring up without end: the history is held to twice
    // the sample range, as the tracker's own was.
    y = y > kLimit ? kLimit : y < -kLimit ? -kLimit : y;
    before_last = last;
    last = y;
    return static_cast<int>(y);
  }

 private:
  static constexpr float kLimit = 65536;
};

}  // namespace velquor::music
