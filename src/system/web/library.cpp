// Run-time library loading in a web page. A page cannot map a library it wrote itself, so the
// music library is linked into the page: opening the file the intro wrote binds to the linked
// entries. A file that is not there still fails to open, as it would on any other system.
#include <cstring>

#include "bassmod.h"
#include "intro/music_binding.h"
#include "system/system.h"

namespace velquor::system {
namespace {

struct LinkedEntry {
  const char* name;
  void* address;
};

// Every entry of the library, by its export name.
#define VELQUOR_LINKED_ENTRY(result, name, parameters) {#name, reinterpret_cast<void*>(&name)},
const LinkedEntry kLinkedEntries[] = {BASSMOD_ENTRY_POINTS(VELQUOR_LINKED_ENTRY)};
#undef VELQUOR_LINKED_ENTRY

}  // namespace

void* OpenLibrary(const std::string& path, std::string* reason) {
  if (!RegularFileExists(path)) {
    if (reason != nullptr) *reason = "no such file";
    return nullptr;
  }
  return const_cast<LinkedEntry*>(kLinkedEntries);
}

void* LibraryEntry(void* library, const char* name) {
  if (library != kLinkedEntries) return nullptr;
  for (const LinkedEntry& entry : kLinkedEntries) {
    if (std::strcmp(entry.name, name) == 0) return entry.address;
  }
  return nullptr;
}

void CloseLibrary(void*) {}

}  // namespace velquor::system
