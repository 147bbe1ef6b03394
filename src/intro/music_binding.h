// The run-time binding of the music library: the intro carries the library as bytes, writes it
// to a file and binds it here by path and export name. Binding is all or nothing: a library that
// lacks any of the 23 entries the intro knows is released again. The entries' types come from
// the library's own public header, so a calling convention cannot drift between the two.
#pragma once

#include <string>

#include "bassmod.h"
#include "system/services.h"

namespace velquor {

// The 23 entries, in the order they are resolved.
#define VELQUOR_BASSMOD_ENTRIES(X)  \
  X(BASSMOD_GetVersion)             \
  X(BASSMOD_GetDeviceDescription)   \
  X(BASSMOD_ErrorGetCode)           \
  X(BASSMOD_Init)                   \
  X(BASSMOD_Free)                   \
  X(BASSMOD_GetCPU)                 \
  X(BASSMOD_GetVolume)              \
  X(BASSMOD_SetVolume)              \
  X(BASSMOD_MusicLoad)              \
  X(BASSMOD_MusicFree)              \
  X(BASSMOD_MusicPlay)              \
  X(BASSMOD_MusicPlayEx)            \
  X(BASSMOD_MusicSetAmplify)        \
  X(BASSMOD_MusicSetPanSep)         \
  X(BASSMOD_MusicSetPositionScaler) \
  X(BASSMOD_MusicIsActive)          \
  X(BASSMOD_MusicStop)              \
  X(BASSMOD_MusicPause)             \
  X(BASSMOD_MusicGetLength)         \
  X(BASSMOD_MusicSetPosition)       \
  X(BASSMOD_MusicGetPosition)       \
  X(BASSMOD_MusicSetSync)           \
  X(BASSMOD_MusicRemoveSync)

struct BassModEntries {
#define VELQUOR_BASSMOD_ENTRY_FIELD(name) name##_fn name = nullptr;
  VELQUOR_BASSMOD_ENTRIES(VELQUOR_BASSMOD_ENTRY_FIELD)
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
