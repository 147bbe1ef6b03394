// The run-time binding of the music library: the intro carries the library as bytes, writes it
// to a file and binds it here by path and export name. Binding is all or nothing: a library that
// lacks any of the 23 entries the intro binds (all but the module's title) is released again. The
// entries' types come from the library's own public header, so a calling convention cannot drift
// between the two.
#pragma once

#include <string>

#include "bassmod.h"
#include "system/services.h"

namespace velquor {

// Every entry of the library's header, resolved in the header's order; the one the intro never
// calls nor requires (a module's title) stays null.
struct BassModEntries {
#define VELQUOR_BASSMOD_ENTRY_FIELD(result, name, parameters) name##_fn name = nullptr;
  BASSMOD_ENTRY_POINTS(VELQUOR_BASSMOD_ENTRY_FIELD)
#undef VELQUOR_BASSMOD_ENTRY_FIELD
};

class BassModBinding {
 public:
  explicit BassModBinding(system::Services& services = system::OperatingSystem())
      : services_(services) {}

  // Loads directory + file name (one separator between them) and resolves every entry. True when
  // bound on return; already bound, it returns true at once whatever the path. An empty
  // directory binds nothing.
  bool BindBassMod(const std::string& directory, const std::string& file_name);
  // Frees the loaded music through the library, then releases it.
  void UnbindBassMod();

  bool Bound() const { return handle_ != nullptr; }
  // Why the last BindBassMod bound nothing, in the system's words; empty after success.
  const std::string& Failure() const { return failure_; }
  // Callable only while bound.
  const BassModEntries& Entries() const { return entries_; }

 private:
  system::Services& services_;
  void* handle_ = nullptr;
  BassModEntries entries_;
  std::string failure_;
};

// Directory and file name joined with exactly one separator.
std::string JoinPath(const std::string& directory, const std::string& file_name, char separator);

}  // namespace velquor
