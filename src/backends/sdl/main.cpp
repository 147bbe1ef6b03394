// The Linux program entry: SDL2 for the screen, the keyboard and the clock.
#include "backends/sdl/end_signals.h"
#include "backends/sdl/quiet_sound_system.h"
#include "backends/sdl/sdl_host.h"
#include "intro/program.h"

int main(int, char**) {
  velquor::sdl::CatchEndSignals();
  velquor::sdl::QuietSoundSystemMessages();
  int status = 1;
  {
    velquor::sdl::SdlHost host;
    if (host.Ready()) status = velquor::RunIntro(host);
  }
  // After the host has given the screen back.
  velquor::sdl::EndByCaughtSignal();
  return status;
}
