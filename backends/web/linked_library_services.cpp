/*
 * Answers library calls from a fixed table: OpenLibrary returns the table itself as the handle,
 * and LibraryEntry searches it by name.
 */
#include "linked_library_services.h"

#include <cstring>

#include "bassmod.h"

namespace velquor::web {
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

void* LinkedLibraryServices::OpenLibrary(const std::string& path, std::string* reason) {
  if (!RegularFileExists(path)) {
    if (reason != nullptr) *reason = "no such file";
    return nullptr;
  }
  // The cast only fits the handle to the return type; nothing here writes through it.
  return const_cast<LinkedEntry*>(kLinkedEntries);
}

void* LinkedLibraryServices::LibraryEntry(void* library, const char* name) {
  // Any other handle, null included, finds no entry.
  if (library != kLinkedEntries) return nullptr;
  for (const LinkedEntry& entry : kLinkedEntries) {
    if (std::strcmp(entry.name, name) == 0) return entry.address;
  }
  return nullptr;
}

}  // namespace velquor::web
