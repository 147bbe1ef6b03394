// The tick probe on the Windows backend, as a console program: velquor_tick_probe.exe LOG.
#include <cstdio>

#include "tick_probe.h"
#include "win32_host.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: velquor_tick_probe LOG\n");
    return 2;
  }
  velquor::win32::Win32Host host;
  return velquor::bench::RunTickProbe(host, argv[1]);
}
