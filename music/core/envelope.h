// Following an instrument's envelope tick by tick: the value where a note's cursor is, and the
// cursor's step to the next tick, which holds at the sustain point while the key is down and
// goes round the loop for as long as the note sounds.
#pragma once

#include <cstdint>

#include "module.h"

namespace velquor::music {

// The envelope's value (0..64) at a tick, on the line between the points around it.
int EnvelopeValue(const Envelope& envelope, uint16_t tick);
// Moves a cursor on by one tick.
void AdvanceEnvelope(const Envelope& envelope, bool released, uint16_t& tick);

}  // namespace velquor::music
