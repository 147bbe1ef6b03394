// The one state behind the exported entry points: the output, the loaded music and how it
// plays, and its syncs. The entry points run on the caller's threads and the fill function on
// the output's; `lock` guards everything they share. The code of the last error is each
// thread's own (SetThreadNumber).
#pragma once

#include <cstddef>
#include <cstdint>

#include "bassmod.h"
#include "output.h"
#include "player.h"
#include "sync_table.h"
#include "threads.h"

namespace velquor::music {

// The output plays what the replayer renders, frame for frame, with no resampling between them.
static_assert(kOutputRate == kSampleRate, "the output and the mixer must run at one rate");

enum class Activity : uint32_t {
  kStopped = BASSMOD_ACTIVE_STOPPED,
  kPlaying = BASSMOD_ACTIVE_PLAYING,
  kPaused = BASSMOD_ACTIVE_PAUSED,
};

inline constexpr uint32_t kMaxVolume = 100;
inline constexpr uint32_t kNoPosition = 0xFFFFFFFF;

// What is known of the loaded module once, at load, so no query races the playback thread.
struct Music {
  Player* player = nullptr;
  char name[21] = {};
  uint32_t order_count = 0;
  uint64_t length_frames = 0;
  uint32_t position_scaler = 1;
  // How far the current row is played and how long the row before it took: the fraction of a
  // row that a position scaler above 1 shows.
  uint64_t frames_into_row = 0;
  uint64_t previous_row_frames = 0;
};

// A row start or the song's end, seen by the replayer during a render and acted on after it.
struct RowEvent {
  Position position;
  bool ended;
};

struct Library {
  // Serialises what opens, closes or asks the audio system: BASSMOD_Init, BASSMOD_Free and
  // BASSMOD_GetDeviceDescription. SDL starts and stops its audio for each, and that must never
  // overlap. They do so without holding `lock`: closing waits for the fill function, which
  // takes `lock`. Taken before `lock`, never while holding it.
  Mutex device_lock;
  Mutex lock;
  Output* output = nullptr;
  Music music;
  Activity activity = Activity::kStopped;
  uint32_t volume = kMaxVolume;
  float cpu_percent = 0;
  SyncTable syncs;
  RowEvent row_events[16];
  size_t row_event_count = 0;
  // True while the playback thread runs sync callbacks, which must not open or close the output.
  bool in_sync_callback = false;
  // Set by a callback that stops or pauses the music: no further sync is called for the rows
  // already rendered.
  bool syncs_halted = false;
  // Written under `device_lock`; the caller reads it without any.
  char device_description[128] = {};
};

extern Library& library;

// Record the outcome of an entry point for the calling thread: Succeed sets BASSMOD_OK and
// returns TRUE, Fail sets the code and returns FALSE.
BASSMOD_BOOL Succeed();
BASSMOD_BOOL Fail(int32_t code);

// The replayer's row listener, set on every loaded music.
void QueueRowEvent(void* user, Position position, bool ended);

// The output's fill function: renders the playing music, or silence.
void RenderMusic(void* user, int16_t* frames, size_t frame_count);

}  // namespace velquor::music
