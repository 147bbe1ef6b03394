// The Linux program entry: SDL2 for the screen, the keyboard and the clock.
#include "end_signals.h"
#include "intro/program.h"
#include "quiet_sound_system.h"
#include "sdl_host.h"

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
