// The Linux program entry: SDL2 for the screen, the keyboard and the clock.
#include "backends/sdl/sdl_host.h"
#include "intro/program.h"

int main(int, char**) {
  velquor::sdl::SdlHost host;
  if (!host.Ready()) return 1;
  return velquor::RunIntro(host);
}
