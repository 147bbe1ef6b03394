// The page's services: a page's file system is POSIX, but it cannot map a library it wrote
// itself, so the music library is linked into the page. Opening the file the intro wrote binds
// to the linked entries; a file that is not there still fails to open, as on any other system.
#pragma once

#include "system/native_services.h"

namespace velquor::web {

class LinkedLibraryServices final : public system::NativeServices {
 public:
  void* OpenLibrary(const std::string& path, std::string* reason) override;
  void* LibraryEntry(void* library, const char* name) override;
  void CloseLibrary(void*) override {}
};

}  // namespace velquor::web
