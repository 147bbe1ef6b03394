/*
 * Reads values off straight lines between an envelope's points and steps the caller's cursor along
 * them by one of two loop rules, keeping no state of its own.
 */
#include "envelope.h"

namespace velquor::music {

int EnvelopeValue(const Envelope& envelope, uint16_t tick, int scale) {
  const int last = envelope.points - 1;
  if (last < 0) return 64 * scale;
  if (tick >= envelope.ticks[last]) return envelope.values[last] * scale;
  int point = 0;
  while (point < last && tick >= envelope.ticks[point + 1]) ++point;
  const int from = envelope.ticks[point];
  const int span = envelope.ticks[point + 1] - from;
  if (tick <= from || span == 0) return envelope.values[point] * scale;
  const int rise = (envelope.values[point + 1] - envelope.values[point]) * scale;
  // Scaling before the division keeps fractions: from 64 at tick 10 to 32 at tick 20, tick 13
  // gives 64 - 9 = 55 at scale 1, but 256 - 38 = 218 at scale 4.
  return envelope.values[point] * scale + rise * (tick - from) / span;
}

void AdvanceEnvelope(const Envelope& envelope, bool released, uint16_t& tick) {
  if (envelope.points == 0) return;
  const uint16_t* at = envelope.ticks;
  const bool held = envelope.sustained && !released;
  if (envelope.loops_through_end) {
    // Only the sustain loop holds the curve while the key is down.
    ++tick;
    if (held) {
      if (tick > at[envelope.sustain_end]) tick = at[envelope.sustain];
    } else if (envelope.loops && tick > at[envelope.loop_end]) {
      tick = at[envelope.loop_start];
    }
  } else {
    // Only an exact match holds, so a cursor set beyond the sustain point runs on.
    if (held && tick == at[envelope.sustain]) return;
    ++tick;
    // A loop over ticks 4 to 8 goes from 7 straight to 4 here, while the branch above stays on 8
    // for a tick first.
    if (envelope.loops && tick >= at[envelope.loop_end]) tick = at[envelope.loop_start];
  }
  const uint16_t end = at[envelope.points - 1];
  if (tick > end) tick = end;
}

bool EnvelopeEnded(const Envelope& envelope, bool released, uint16_t tick) {
  return envelope.points == 0 || (!envelope.loops && (released || !envelope.sustained) &&
                                  tick == envelope.ticks[envelope.points - 1]);
}

}  // namespace velquor::music
