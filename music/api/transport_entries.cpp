// Entry points that start, stop and move the loaded music, and tell where it is.
#include "library.h"

using namespace velquor::music;

namespace {

constexpr uint32_t kLargestScaler = 1024;  // row 63 scaled still fits the high word
constexpr int32_t kKeepFlags = -1;

// The position as the replayer takes it, when the song has it.
bool ToPosition(uint32_t packed, Position* position) {
  const uint32_t order = BASSMOD_POSITION_ORDER(packed);
  const uint32_t row = BASSMOD_POSITION_ROW(packed);
  // The player checks the row against the pattern's own length.
  if (order >= library.music.order_count || row >= kMaxRows) return false;
  *position = Position{static_cast<int>(order), static_cast<int>(row)};
  return true;
}

bool MoveTo(Position position) {
  if (!library.music.player->SetPosition(position)) return false;
  library.music.frames_into_row = 0;
  return true;
}

}  // namespace

BASSMODDEF(uint32_t) BASSMOD_MusicIsActive(void) {
  ScopedLock guard(library.lock);
  if (library.music.player == nullptr) {
    Fail(BASSMOD_ERROR_HANDLE);
    return BASSMOD_ACTIVE_STOPPED;
  }
  Succeed();
  return static_cast<uint32_t>(library.activity);
}

BASSMODDEF(BASSMOD_BOOL) BASSMOD_MusicPlay(void) {
  ScopedLock guard(library.lock);
  if (library.output == nullptr) return Fail(BASSMOD_ERROR_INIT);
  if (library.music.player == nullptr) return Fail(BASSMOD_ERROR_HANDLE);
  if (library.music.player->Ended() && !MoveTo(Position{})) return Fail(BASSMOD_ERROR_POSITION);
  library.activity = Activity::kPlaying;
  return Succeed();
}

BASSMODDEF(BASSMOD_BOOL) BASSMOD_MusicPlayEx(uint32_t position, int32_t flags, BASSMOD_BOOL reset) {
  ScopedLock guard(library.lock);
  if (library.output == nullptr) return Fail(BASSMOD_ERROR_INIT);
  Player* player = library.music.player;
  if (player == nullptr) return Fail(BASSMOD_ERROR_HANDLE);
  if (flags != kKeepFlags && (static_cast<uint32_t>(flags) & ~BASSMOD_MUSIC_FLAGS) != 0) {
    return Fail(BASSMOD_ERROR_PARAMETER);
  }
  Position start;
  const bool jumps = position != kNoPosition;
  if (jumps && !ToPosition(position, &start)) return Fail(BASSMOD_ERROR_POSITION);

  const uint32_t previous_flags = player->Flags();
  const uint32_t playing_flags =
      flags == kKeepFlags ? previous_flags : static_cast<uint32_t>(flags);
  if (jumps) {
    // The replayer silences the notes at a jump when its flags ask for it, so a reset jumps
    // with that flag on.
    player->SetFlags(reset ? playing_flags | kFlagStopOnJump : playing_flags);
    const bool moved = MoveTo(start);
    player->SetFlags(moved ? playing_flags : previous_flags);
    if (!moved) return Fail(BASSMOD_ERROR_POSITION);
  } else {
    if (player->Ended() && !MoveTo(Position{})) return Fail(BASSMOD_ERROR_POSITION);
    player->SetFlags(playing_flags);
  }
  library.activity = Activity::kPlaying;
  return Succeed();
}

BASSMODDEF(BASSMOD_BOOL) BASSMOD_MusicStop(void) {
  ScopedLock guard(library.lock);
  if (library.music.player == nullptr) return Fail(BASSMOD_ERROR_HANDLE);
  library.activity = Activity::kStopped;
  library.syncs_halted = library.in_sync_callback;
  return Succeed();
}

BASSMODDEF(BASSMOD_BOOL) BASSMOD_MusicPause(void) {
  ScopedLock guard(library.lock);
  if (library.music.player == nullptr) return Fail(BASSMOD_ERROR_HANDLE);
  if (library.activity == Activity::kStopped) return Fail(BASSMOD_ERROR_NOPLAY);
  library.activity = Activity::kPaused;
  library.syncs_halted = library.in_sync_callback;
  return Succeed();
}

BASSMODDEF(uint32_t) BASSMOD_MusicGetPosition(void) {
  ScopedLock guard(library.lock);
  const Music& music = library.music;
  if (music.player == nullptr) {
    Fail(BASSMOD_ERROR_HANDLE);
    return kNoPosition;
  }
  Succeed();
  const Position position = music.player->GetPosition();
  uint64_t row = static_cast<uint64_t>(position.row) * music.position_scaler;
  if (music.position_scaler > 1 && music.previous_row_frames > 0) {
    // The fraction of the row played, judged by the row before: rows change length only when
    // the speed or tempo does.
    const uint64_t part = music.frames_into_row * music.position_scaler / music.previous_row_frames;
    row += part < music.position_scaler ? part : music.position_scaler - 1;
  }
  // Long patterns' late rows, scaled, would not fit the high word.
  return BASSMOD_POSITION(position.order, row < 0xFFFF ? row : 0xFFFF);
}

BASSMODDEF(BASSMOD_BOOL) BASSMOD_MusicSetPosition(uint32_t position) {
  ScopedLock guard(library.lock);
  if (library.music.player == nullptr) return Fail(BASSMOD_ERROR_HANDLE);
  Position target;
  if (!ToPosition(position, &target) || !MoveTo(target)) return Fail(BASSMOD_ERROR_POSITION);
  return Succeed();
}

BASSMODDEF(BASSMOD_BOOL) BASSMOD_MusicSetPositionScaler(uint32_t scale) {
  ScopedLock guard(library.lock);
  if (library.music.player == nullptr) return Fail(BASSMOD_ERROR_HANDLE);
  if (scale < 1 || scale > kLargestScaler) return Fail(BASSMOD_ERROR_PARAMETER);
  library.music.position_scaler = scale;
  return Succeed();
}
