// The length of a song, found by running the sequencer on its own (no mixing) from the first
// row until the song ends. The run is bounded: pattern loops in two channels can loop forever.
// The same run decides, once per module, how its speed commands are timed.
#pragma once

#include <cstdint>

#include "module.h"

namespace velquor::music {

// Output frames of the song played once from its first row.
uint64_t SongLengthInFrames(const Module& module);

// Early modules were timed by the screen's refresh, and their Fxx commands are all speeds; the
// files look the same as later ones. Such a song, read with tempos, lasts absurdly long: one with
// tempo commands (32 to 99) that would run ten minutes or more, and is shorter read the old way,
// is marked for refresh timing. A row setting both a speed and a tempo shows the newer timing.
// Only files with ProTracker's "M.K." signature are checked.
void ChooseSpeedTiming(Module* module);

}  // namespace velquor::music
