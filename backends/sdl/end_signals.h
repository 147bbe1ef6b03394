// Ctrl+C, `kill` and a closed terminal end the native intro the way Escape does: each of SIGINT,
// SIGTERM and SIGHUP only notes itself here, the host turns the note into the window's close
// command, and the intro stops its music, removes its temporary files and gives the screen back.
// Then the program ends by the same signal, so that a shell or a supervisor sees what ended it
// (status 128 + the signal's number in a shell) and a script's loop stops on Ctrl+C as usual.
#pragma once

namespace velquor::sdl {

// Installs the handlers; call before SDL starts, which is told to leave these signals alone.
void CatchEndSignals();
// The first end signal caught, or 0.
int CaughtEndSignal();
// Ends the process by the caught signal with its default action; returns only if none was caught.
void EndByCaughtSignal();

}  // namespace velquor::sdl
