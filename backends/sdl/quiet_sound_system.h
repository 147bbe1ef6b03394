// On a machine without a sound card, ALSA writes eight lines of its own to standard error each
// time SDL looks for a device. The intro says in one line of its own that it plays without
// music, so ALSA's lines are turned off for the whole run.
#pragma once

namespace velquor::sdl {

// Does nothing where ALSA is not installed.
void QuietSoundSystemMessages();

}  // namespace velquor::sdl
