// The syncs set on the loaded music: which row or the song's end calls back whom. A fixed
// table, so the playback thread never allocates; handles count up and are not reused soon, so a
// stale handle is refused rather than removing another caller's sync.
#pragma once

#include <cstdint>

#include "bassmod.h"

namespace velquor::music {

class SyncTable {
 public:
  static constexpr int kCapacity = 64;

  // The new sync's handle; 0 when the table is full.
  uint32_t Add(uint32_t type, uint32_t parameter, BASSMOD_SyncProc callback, void* user);
  bool Remove(uint32_t handle);
  void Clear();
  // Calls every sync a row start (or, with ended, the song's end) meets; one-time syncs are
  // removed before their call. Callbacks may change the table meanwhile.
  // Calls the syncs the event matches, until `halted` is set (by one of them).
  void Dispatch(uint32_t order, uint32_t row, bool ended, const bool& halted);

 private:
  struct Sync {
    uint32_t handle;
    uint32_t type;
    uint32_t parameter;
    BASSMOD_SyncProc callback;
    void* user;
  };

  Sync syncs_[kCapacity] = {};
  uint32_t next_handle_ = 1;
};

}  // namespace velquor::music
