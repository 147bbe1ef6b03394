// The tick probe on the SDL2 backend: velquor_tick_probe LOG.
#include <cstdio>

#include "sdl_host.h"
#include "tick_probe.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: velquor_tick_probe LOG\n");
    return 2;
  }
  velquor::sdl::SdlHost host;
  if (!host.Ready()) return 1;
  return velquor::bench::RunTickProbe(host, argv[1]);
}
