// Run-time library loading on POSIX systems: the dynamic loader.
#include <dlfcn.h>

#include "system/system.h"

namespace velquor::system {

void* OpenLibrary(const std::string& path) {
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* LibraryEntry(void* library, const char* name) {
  return dlsym(library, name);
}

void CloseLibrary(void* library) {
  dlclose(library);
}

}  // namespace velquor::system
