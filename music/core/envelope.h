// Following an instrument's envelope tick by tick: the value where a note's cursor is, and the
// cursor's step to the next tick, which holds at the sustain (or goes round the sustain loop)
// while the key is down and goes round the loop for as long as the note sounds.
#pragma once

#include <cstdint>

#include "module.h"

namespace velquor::music {

// A cursor no tick has moved yet: Impulse Tracker moves it on before it reads the curve.
inline constexpr uint16_t kEnvelopeUnstarted = 0xFFFF;

// The envelope's value (0..64, times `scale`) at a tick, on the line between the points around it.
int EnvelopeValue(const Envelope& envelope, uint16_t tick, int scale = 1);
// Moves a cursor on by one tick.
void AdvanceEnvelope(const Envelope& envelope, bool released, uint16_t& tick);
// Whether the cursor has come to rest on the last point, with no loop left to take it back.
bool EnvelopeEnded(const Envelope& envelope, bool released, uint16_t tick);
// A place (0..256) moved by a panning curve's `place` (-32..32): as far as the nearer side allows.
inline int EnvelopedPan(int pan, int place) {
  return pan + place * (128 - (pan < 128 ? 128 - pan : pan - 128)) / 32;
}

}  // namespace velquor::music
