// One sound channel, modelled on the Amiga's the way the replayer drives the real chip:
// the replayer writes a period, a volume and a pair of location/length registers; starting the
// channel makes it play the block those registers name, and whenever a block ends the channel
// takes whatever the registers name at that moment. That second rule is what makes loops work,
// and what makes a lone instrument number switch samples only when the current block runs out.
// The mixer's own per-channel state (gains, the tail that fades out when a note is cut) lives
// here too, since it follows the same stream of sample bytes.
#pragma once

#include <cstdint>

#include "resonant_filter.h"

namespace velquor::music {

// A range of sample memory, in bytes. Blocks of two bytes or less are the tracker's way of saying
// "nothing": a sample without a loop ends on a two-byte loop the tracker keeps silent.
struct Block {
  uint32_t start = 0;
  uint32_t length = 0;
  uint8_t sample = 0;  // which sample (1..31) the block belongs to; 0 for none
  bool Audible() const { return length > 2; }
};

// The bytes a channel fetches: the block it is playing, the registers it reloads from, and where
// it is, in 32.32 fixed point bytes into the playing block.
struct SampleStream {
  Block playing;
  Block next;
  uint64_t position = 0;
  bool running = false;

  // Moves on by `distance` bytes (32.32), following block ends into the registers' block.
  void Advance(uint64_t distance);
  // A silent block has no end to wait for: the registers' block takes over as soon as it sounds.
  // Here rather than in voice.cpp: the mixer asks at every block end.
  bool TakeNextIfSilent() {
    if (playing.Audible()) return true;
    if (!next.Audible()) return false;
    playing = next;
    position = 0;
    return true;
  }
};

// How loud a stream is on each side, 16.16 fixed point, and the ramp it is on.
struct Gains {
  int32_t left = 0;
  int32_t right = 0;
  int32_t left_step = 0;
  int32_t right_step = 0;
  int ramp_frames = 0;
  int32_t target_left = 0;
  int32_t target_right = 0;

  // Moves `frames` frames along the ramp without mixing anything.
  void Pass(int frames) {
    if (frames >= ramp_frames) {
      *this = Gains{target_left, target_right, 0, 0, 0, target_left, target_right};
    } else {
      left += left_step * frames;
      right += right_step * frames;
      ramp_frames -= frames;
    }
  }
};

struct Voice {
  SampleStream stream;
  uint16_t period = 0;
  uint8_t volume = 0;
  uint16_t pan = 0;  // 0 (hard left) .. 256 (hard right)
  // Impulse Tracker's surround: in the middle whatever the place, its right side inverted.
  bool surround = false;
  // Formats that tune in frames a second rather than in periods: 256ths of one.
  uint32_t frequency = 0;

  // Mixer state.
  uint64_t step = 0;  // bytes per output frame at the period last mixed
  Gains gains;
  ResonantFilter filter;   // Impulse Tracker's; off for every other format
  bool restarted = false;  // started or stopped since the last mix
  SampleStream tail;       // what played before the restart, faded out when ramping
  uint64_t tail_step = 0;
  Gains tail_gains;
  ResonantFilter tail_filter;

  // Starts playing the registers' block from its beginning (the chip's DMA restart), with the
  // filter's history cleared.
  void Start();
  // Stops the channel: nothing sounds until it is started again.
  void Stop();
};

}  // namespace velquor::music
