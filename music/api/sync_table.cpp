/*
 * Holds syncs in a fixed array where a zero handle marks a free slot: adding fills the first such
 * slot, removing zeroes the handle, and dispatch walks the slots in index order.
 */
#include "sync_table.h"

namespace velquor::music {
namespace {

bool Matches(uint32_t type, uint32_t parameter, uint32_t order, uint32_t row, bool ended) {
  if ((type & ~BASSMOD_SYNC_ONETIME) == BASSMOD_SYNC_END) return ended;
  // Position syncs stay silent at the song's end, even one that takes any order and any row.
  if (ended) return false;
  const uint32_t wanted_order = BASSMOD_POSITION_ORDER(parameter);
  const uint32_t wanted_row = BASSMOD_POSITION_ROW(parameter);
  return (wanted_order == BASSMOD_POSITION_ANY || wanted_order == order) &&
         (wanted_row == BASSMOD_POSITION_ANY || wanted_row == row);
}

}  // namespace

uint32_t SyncTable::Add(uint32_t type, uint32_t parameter, BASSMOD_SyncProc callback, void* user) {
  for (Sync& sync : syncs_) {
    if (sync.handle != 0) continue;
    sync = Sync{next_handle_, type, parameter, callback, user};
    // 0 means "no sync" to callers, so the count skips it when it wraps.
    next_handle_ = next_handle_ == UINT32_MAX ? 1 : next_handle_ + 1;
    return sync.handle;
  }
  return 0;
}

bool SyncTable::Remove(uint32_t handle) {
  if (handle == 0) return false;
  for (Sync& sync : syncs_) {
    if (sync.handle == handle) {
      sync.handle = 0;
      return true;
    }
  }
  return false;
}

void SyncTable::Clear() {
  for (Sync& sync : syncs_) sync.handle = 0;
}

void SyncTable::Dispatch(uint32_t order, uint32_t row, bool ended, const bool& halted) {
  const uint32_t data = ended ? 0 : BASSMOD_POSITION(order, row);
  for (Sync& slot : syncs_) {
    if (halted) return;
    // The copy keeps the handle that the call passes on after a one-time slot has been zeroed.
    const Sync sync = slot;
    if (sync.handle == 0 || !Matches(sync.type, sync.parameter, order, row, ended)) continue;
    // Freed before the call, so a sync the callback adds into this very slot is not wiped
    // afterwards.
    if (sync.type & BASSMOD_SYNC_ONETIME) slot.handle = 0;
    sync.callback(sync.handle, data, sync.user);
  }
}

}  // namespace velquor::music
