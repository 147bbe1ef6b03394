/*
 * Opens the music library through the system services and fills a table of function pointers by
 * export name; a non-null handle_ is the one mark of being bound.
 */
#include "intro/music_binding.h"

#include <string_view>

namespace velquor {
namespace {

// The intro never shows the module's title, so a library without that entry still serves it.
consteval bool Binds(std::string_view name) {
  return name != "BASSMOD_MusicGetName";
}

}  // namespace

std::string JoinPath(const std::string& directory, const std::string& file_name, char separator) {
  // With '/' as separator, "/tmp" and "/tmp/" both give "/tmp/a.dll" for "a.dll"; an empty
  // directory would give "/a.dll", which BindBassMod avoids by returning earlier.
  if (!directory.empty() && directory.back() == separator) return directory + file_name;
  return directory + separator + file_name;
}

bool BassModBinding::BindBassMod(const std::string& directory, const std::string& file_name) {
  if (handle_ != nullptr) return true;
  failure_.clear();
  if (directory.empty()) return false;
  const std::string path = JoinPath(directory, file_name, services_.PathSeparator());
  handle_ = services_.OpenLibrary(path, &failure_);
  if (handle_ == nullptr) return false;
#define VELQUOR_RESOLVE(result, name, parameters) \
  if constexpr (Binds(#name))                     \
    entries_.name = reinterpret_cast<name##_fn>(services_.LibraryEntry(handle_, #name));
  BASSMOD_ENTRY_POINTS(VELQUOR_RESOLVE)
#undef VELQUOR_RESOLVE
  bool complete = true;
#define VELQUOR_CHECK(result, name, parameters) \
  if constexpr (Binds(#name)) complete = complete && entries_.name != nullptr;
  BASSMOD_ENTRY_POINTS(VELQUOR_CHECK)
#undef VELQUOR_CHECK
  if (!complete) {
    failure_ = "some entries are missing";
    // Nulling the handle after the close makes Bound() false and lets a later call try again.
    services_.CloseLibrary(handle_);
    handle_ = nullptr;
  }
  return handle_ != nullptr;
}

void BassModBinding::UnbindBassMod() {
  if (handle_ != nullptr) {
    // The entry's code lives in the library, so it must run before the close.
    if (entries_.BASSMOD_MusicFree != nullptr) entries_.BASSMOD_MusicFree();
    services_.CloseLibrary(handle_);
  }
  handle_ = nullptr;
}

}  // namespace velquor
