// The Amiga's note periods as ProTracker plays them: sixteen finetune rows of 36 notes (C-1 to
// B-3), each followed by a 0, laid out back to back exactly as the tracker keeps them in memory.
// Effects that look a note up scan one row; arpeggio may read past the end of a row into the next
// one, which is how out-of-range arpeggios sound on the real tracker, so that layout is kept.
#pragma once

#include <cstdint>

namespace velquor::music {

inline constexpr int kNotesPerFinetune = 36;
inline constexpr int kFinetuneRowLength = kNotesPerFinetune + 1;  // the notes and a 0
// Sixteen rows and room for the largest arpeggio step (15) past the last note of the last row.
inline constexpr int kPeriodTableLength = 16 * kFinetuneRowLength + 15;

// Slides stop at these periods; notes looked up with a finetune may lie outside them (907 for
// C-1 at finetune -8, 108 for B-3 at +7), and the sound chip raises anything below 113 to 113.
inline constexpr int kLowestSlidePeriod = 113;
inline constexpr int kHighestSlidePeriod = 856;

extern const int16_t kPeriodTable[kPeriodTableLength];

// One half of the sine that vibrato and tremolo follow, 32 steps from 0 up to 255 and back.
extern const uint8_t kVibratoSine[32];

// Depth of the vibrato or tremolo wave at `position` for a wave control nibble: sine, ramp
// (which follows `ramp_position`) or square.
int WaveValue(int wave, uint8_t position, uint8_t ramp_position);

// The first entry of a finetune's row (finetune is the low nibble: 0..7, then -8..-1 as 8..15).
inline const int16_t* FinetuneRow(int finetune) {
  return &kPeriodTable[(finetune & 0xF) * kFinetuneRowLength];
}

}  // namespace velquor::music
