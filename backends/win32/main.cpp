// The Windows program entry: a GUI program with no console, whose whole life is the intro.
#include "intro/program.h"
#include "win32_host.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  velquor::win32::Win32Host host;
  return velquor::RunIntro(host);
}
