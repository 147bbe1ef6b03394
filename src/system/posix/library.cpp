// Run-time library loading on POSIX systems: the dynamic loader.
#include <dlfcn.h>

#include "system/native_services.h"

namespace velquor::system {

void* NativeServices::OpenLibrary(const std::string& path, std::string* reason) {
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr && reason != nullptr) {
    const char* words = dlerror();
    *reason = words != nullptr ? words : "unknown error";
    // The loader starts its words with the path, which the caller knows already.
    const std::string prefix = path + ": ";
    if (reason->compare(0, prefix.size(), prefix) == 0) reason->erase(0, prefix.size());
  }
  return library;
}

void* NativeServices::LibraryEntry(void* library, const char* name) {
  return dlsym(library, name);
}

void NativeServices::CloseLibrary(void* library) {
  dlclose(library);
}

}  // namespace velquor::system
