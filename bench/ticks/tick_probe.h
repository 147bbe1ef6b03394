// The tick probe: the real intro on the real backend, with the host wrapped so that every
// presented frame is noted with the clock reading that started its tick, the moment of that
// reading, and the number the frame-rate read-out in the frame's top-left corner shows. The
// idle-cost bench tool runs it beside the real program and turns the notes into how late each
// tick came against the moment it was due.
#pragma once

#include "platform/platform.h"

namespace velquor::bench {

// Runs the intro on `host` until it ends, then writes one line per presented frame to
// `log_path`: "<clock milliseconds> <microseconds since start> <read-out>", the read-out being
// the number shown, -1 when none is shown and -2 when the corner holds something else.
// Returns the intro's exit status, or 1 when the log cannot be written.
int RunTickProbe(platform::Host& host, const char* log_path);

}  // namespace velquor::bench
