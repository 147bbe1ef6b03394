#include "envelope.h"

namespace velquor::music {

int EnvelopeValue(const Envelope& envelope, uint16_t tick) {
  const int last = envelope.points - 1;
  if (last < 0) return 64;
  if (tick >= envelope.ticks[last]) return envelope.values[last];
  int point = 0;
  while (point < last && tick >= envelope.ticks[point + 1]) ++point;
  const int from = envelope.ticks[point];
  const int span = envelope.ticks[point + 1] - from;
  if (tick <= from || span == 0) return envelope.values[point];
  const int rise = envelope.values[point + 1] - envelope.values[point];
  return envelope.values[point] + rise * (tick - from) / span;
}

void AdvanceEnvelope(const Envelope& envelope, bool released, uint16_t& tick) {
  if (envelope.points == 0) return;
  if (envelope.sustained && !released && tick == envelope.ticks[envelope.sustain]) return;
  ++tick;
  if (envelope.loops && tick >= envelope.ticks[envelope.loop_end]) {
    tick = envelope.ticks[envelope.loop_start];
  }
  const uint16_t end = envelope.ticks[envelope.points - 1];
  if (tick > end) tick = end;
}

}  // namespace velquor::music
