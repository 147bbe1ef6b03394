// Entry points that set and remove syncs on the loaded music.
#include "library.h"

using namespace velquor::music;

BASSMODDEF(uint32_t)
BASSMOD_MusicSetSync(uint32_t type, uint32_t param, BASSMOD_SyncProc proc, void* user) {
  ScopedLock guard(library.lock);
  if (library.music.player == nullptr) {
    Fail(BASSMOD_ERROR_HANDLE);
    return 0;
  }
  // The one-time bit is masked off for this check only; the table gets the whole type, because
  // dispatch reads the bit to know which syncs to drop.
  const uint32_t kind = type & ~BASSMOD_SYNC_ONETIME;
  if ((kind != BASSMOD_SYNC_POSITION && kind != BASSMOD_SYNC_END) || proc == nullptr) {
    Fail(BASSMOD_ERROR_PARAMETER);
    return 0;
  }
  const uint32_t handle = library.syncs.Add(type, param, proc, user);
  if (handle == 0) {
    Fail(BASSMOD_ERROR_MEMORY);
    return 0;
  }
  Succeed();
  return handle;
}

BASSMODDEF(BASSMOD_BOOL) BASSMOD_MusicRemoveSync(uint32_t sync) {
  ScopedLock guard(library.lock);
  // Fails for 0 and for a one-time sync already called, whose handle left the table before the
  // call.
  if (!library.syncs.Remove(sync)) return Fail(BASSMOD_ERROR_HANDLE);
  return Succeed();
}
