// Entry points for the loaded music itself: loading and freeing it, and what it is (name,
// length) and how it sounds (gain, stereo separation). Loading needs no output.
#include <new>

#include "library.h"
#include "module_source.h"

using namespace velquor::music;

namespace {

constexpr uint32_t kMaxAmount = 100;

int32_t ErrorCodeOf(LoadError error) {
  switch (error) {
    case LoadError::kNone:
      return BASSMOD_OK;
    case LoadError::kOutOfMemory:
      return BASSMOD_ERROR_MEMORY;
    case LoadError::kUnknownFormat:
    case LoadError::kTruncated:
      break;
  }
  return BASSMOD_ERROR_FORMAT;
}

// Swaps in another music (or none) and returns the one it replaces, which the caller deletes
// without the lock. Its syncs and pending row events go with it.
Player* Replace(const Music& next) {
  ScopedLock guard(library.lock);
  Player* previous = library.music.player;
  library.music = next;
  library.activity = Activity::kStopped;
  library.syncs.Clear();
  library.row_event_count = 0;
  return previous;
}

}  // namespace

BASSMODDEF(BASSMOD_BOOL)
BASSMOD_MusicLoad(BASSMOD_BOOL mem, const void* file, uint32_t offset, uint32_t length,
                  uint32_t flags) {
  if ((flags & ~static_cast<uint32_t>(BASSMOD_MUSIC_FLAGS)) != 0) {
    return Fail(BASSMOD_ERROR_PARAMETER);
  }
  ModuleSource source;
  const int32_t read = mem ? source.FromMemory(file, offset, length)
                           : source.FromFile(static_cast<const char*>(file), offset, length);
  if (read != BASSMOD_OK) return Fail(read);

  // Parsed and measured without the lock, on a player of its own, so the music playing now
  // goes on undisturbed until the swap and stays if this one fails.
  auto* player = new (std::nothrow) Player;
  if (player == nullptr) return Fail(BASSMOD_ERROR_MEMORY);
  const LoadError error = player->Load(source.data(), source.size());
  if (error != LoadError::kNone) {
    delete player;
    return Fail(ErrorCodeOf(error));
  }
  player->SetFlags(flags);
  Music next;
  next.player = player;
  CopyName(player->Name(), next.name, sizeof next.name);
  next.order_count = static_cast<uint32_t>(player->OrderCount());
  next.length_frames = player->LengthInFrames();
  player->SetRowListener(QueueRowEvent, &library);

  delete Replace(next);
  return Succeed();
}

BASSMODDEF(BASSMOD_BOOL) BASSMOD_MusicFree(void) {
  Player* freed;
  {
    ScopedLock guard(library.lock);
    if (library.music.player == nullptr) return Fail(BASSMOD_ERROR_HANDLE);
    freed = Replace(Music{});
  }
  delete freed;
  return Succeed();
}

BASSMODDEF(const char*) BASSMOD_MusicGetName(void) {
  ScopedLock guard(library.lock);
  if (library.music.player == nullptr) {
    Fail(BASSMOD_ERROR_HANDLE);
    return nullptr;
  }
  Succeed();
  return library.music.name;
}

BASSMODDEF(uint32_t) BASSMOD_MusicGetLength(BASSMOD_BOOL playlen) {
  ScopedLock guard(library.lock);
  if (library.music.player == nullptr) {
    Fail(BASSMOD_ERROR_HANDLE);
    return kNoPosition;
  }
  Succeed();
  if (!playlen) return library.music.order_count;
  const uint64_t bytes = library.music.length_frames * kBytesPerFrame;
  // 0xFFFFFFFF is the error value; a song over six hours long is told as just below it.
  return bytes < kNoPosition ? static_cast<uint32_t>(bytes) : kNoPosition - 1;
}

BASSMODDEF(BASSMOD_BOOL) BASSMOD_MusicSetAmplify(uint32_t amplify) {
  ScopedLock guard(library.lock);
  if (library.music.player == nullptr) return Fail(BASSMOD_ERROR_HANDLE);
  if (amplify > kMaxAmount) return Fail(BASSMOD_ERROR_PARAMETER);
  library.music.player->SetAmplify(static_cast<int>(amplify));
  return Succeed();
}

BASSMODDEF(BASSMOD_BOOL) BASSMOD_MusicSetPanSep(uint32_t separation) {
  ScopedLock guard(library.lock);
  if (library.music.player == nullptr) return Fail(BASSMOD_ERROR_HANDLE);
  if (separation > kMaxAmount) return Fail(BASSMOD_ERROR_PARAMETER);
  library.music.player->SetPanSeparation(static_cast<int>(separation));
  return Succeed();
}
