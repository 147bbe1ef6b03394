// FastTracker 2's pitch: a note becomes a period, on one of two tables, and a period becomes the
// frames a second the mixer plays. On the linear table a semitone is 64 periods everywhere; on the
// Amiga table periods are four times ProTracker's, a semitone fewer the higher the note. Both
// slide by the same steps, so the effects need not tell them apart; only these functions do.
#pragma once

#include <cstdint>

namespace velquor::music {

// Periods slides stay within.
inline constexpr int32_t kFastLowestPeriod = 1;
inline constexpr int32_t kFastHighestPeriod = 32000;

// The period of a note (0 = C-0 .. 118) at a finetune of -128..127 (128ths of a semitone).
int32_t FastNotePeriod(int note, int fine_tune, bool linear);
// A period moved up by `steps` 64ths of a semitone (down for negative steps).
int32_t FastShiftPeriod(int32_t period, int steps, bool linear);
// The period an arpeggio plays: the note nearest `period` at the sample's finetune, `semitones`
// higher; past C-8 the arpeggio stops at C-8 without the finetune.
int32_t FastArpeggioPeriod(int32_t period, int semitones, int fine_tune, bool linear);
// Frames a second at a period, in 256ths.
uint32_t FastFrequency(int32_t period, bool linear);

}  // namespace velquor::music
