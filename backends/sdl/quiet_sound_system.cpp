#include "quiet_sound_system.h"

#include <dlfcn.h>

namespace velquor::sdl {
namespace {

// ALSA's error handler type, from its public header, which is not needed just for this.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void QuietSoundSystemMessages() {
  // The library stays loaded to the end: SDL opens this same copy of it, and the handler set
  // here must stay set for SDL's calls.
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (alsa == nullptr) return;
  auto set_handler =
      reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set_handler != nullptr) set_handler(IgnoreAlsaMessage);
}

}  // namespace velquor::sdl
