// Impulse Tracker's pitch: a note plays at a frequency (frames a second, as the tracker kept it)
// tuned by its sample's speed at C-5, and slides move that frequency, in 768ths of an octave on
// linear slides, or as Scream Tracker's periods moved it (quarters of the Amiga's) without.
#pragma once

#include <cstdint>

namespace velquor::music {

// The frequency of a cell's note (1 = C-0; the sample's speed names C-4 there) for a sample whose
// speed is `middle_c`.
int32_t ImpulseNoteFrequency(int note, uint32_t middle_c);
// `frequency` slid up by `units` (down for negative units): 768ths of an octave when `linear`,
// else quarter periods, where a period is Scream Tracker's clock over the frequency. Stays at
// least 1.
int32_t ImpulseSlide(int32_t frequency, int units, bool linear);
// The vibrato, tremolo and panbrello waves at a position of 0..255: sine, ramp down, square (0 or
// 64, never below), or a random value; -64..64.
int ImpulseWave(int wave, uint8_t position, uint32_t& random);

}  // namespace velquor::music
