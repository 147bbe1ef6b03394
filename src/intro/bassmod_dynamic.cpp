/*
 * Loads a library at run time and resolves its listed functions, all or none: handle_ is non-null
 * only while every entry was found.
 */
#include "intro/bassmod_dynamic.h"

#include "system/system.h"

namespace velquor {

std::string JoinPath(const std::string& directory, const std::string& file_name) {
  if (!directory.empty() && directory.back() == system::PathSeparator()) {
    return directory + file_name;
  }
  return directory + system::PathSeparator() + file_name;
}

bool BassModBinding::BindBassMod(const std::string& directory, const std::string& file_name) {
  if (handle_ != nullptr) return true;
  // Joined with an empty directory, the name would become a path that starts with the separator.
  if (directory.empty()) return false;
  handle_ = system::OpenLibrary(JoinPath(directory, file_name));
  if (handle_ == nullptr) return false;
// Expands once per listed function, using its name as field, type prefix and lookup string.
#define VELQUOR_RESOLVE(name) \
  entries_.name = reinterpret_cast<name##_fn>(system::LibraryEntry(handle_, #name));
  VELQUOR_BASSMOD_ENTRIES(VELQUOR_RESOLVE)
#undef VELQUOR_RESOLVE
  bool complete = true;
#define VELQUOR_CHECK(name) complete = complete && entries_.name != nullptr;
  VELQUOR_BASSMOD_ENTRIES(VELQUOR_CHECK)
#undef VELQUOR_CHECK
  if (!complete) {
    system::CloseLibrary(handle_);
    handle_ = nullptr;
  }
  return handle_ != nullptr;
}

void BassModBinding::UnbindBassMod() {
  if (handle_ != nullptr) {
    // Must precede closing the library, which holds this function's code.
    if (entries_.BASSMOD_MusicFree != nullptr) entries_.BASSMOD_MusicFree();
    system::CloseLibrary(handle_);
  }
  handle_ = nullptr;
}

}  // namespace velquor
