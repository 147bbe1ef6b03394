// The playback thread's side of the library: the output asks for frames, the playing music
// renders them under the lock, syncs fire for the rows just rendered, and the time this took
// gives the CPU share.
#include <cstring>

#include "library.h"

namespace velquor::music {
namespace {

// Rendered in pieces this long, so syncs are late by at most about 6 ms and a row's fraction
// for the position scaler is as exact.
constexpr size_t kPieceFrames = 256;
// Each new buffer's share of the smoothed CPU figure.
constexpr float kCpuSmoothing = 0.25f;

void DispatchRowEvents(Library& state) {
  state.in_sync_callback = true;
  state.syncs_halted = false;
  // Callbacks may load, free or move the music, and so queue more events: take one at a time.
  for (size_t taken = 0; taken < state.row_event_count && !state.syncs_halted; ++taken) {
    const RowEvent event = state.row_events[taken];
    state.syncs.Dispatch(static_cast<uint32_t>(event.position.order),
                         static_cast<uint32_t>(event.position.row), event.ended,
                         state.syncs_halted);
  }
  state.row_event_count = 0;
  state.in_sync_callback = false;
}

size_t RenderPlaying(Library& state, int16_t* frames, size_t frame_count) {
  size_t done = 0;
  while (done < frame_count && state.activity == Activity::kPlaying &&
         state.music.player != nullptr) {
    const size_t piece = frame_count - done < kPieceFrames ? frame_count - done : kPieceFrames;
    const size_t produced = state.music.player->Render(frames + 2 * done, piece);
    done += produced;
    state.music.frames_into_row += produced;
    if (produced < piece) state.activity = Activity::kStopped;
    DispatchRowEvents(state);
  }
  return done;
}

void ApplyVolume(int16_t* frames, size_t frame_count, uint32_t volume) {
  if (volume == kMaxVolume) return;
  for (size_t i = 0; i < frame_count * 2; ++i) {
    frames[i] = static_cast<int16_t>(frames[i] * static_cast<int32_t>(volume) / 100);
  }
}

}  // namespace

void QueueRowEvent(void* user, Position position, bool ended) {
  Library& state = *static_cast<Library*>(user);
  if (!ended) {
    state.music.previous_row_frames = state.music.frames_into_row;
    state.music.frames_into_row = 0;
  }
  // A tick lasts at least 432 frames (tempo 255), so a piece of 256 frames starts one row at
  // most, and perhaps ends the song; the room beyond is for jumps made by callbacks, and
  // events past it are dropped rather than the playback thread allocating.
  if (state.row_event_count < sizeof state.row_events / sizeof state.row_events[0]) {
    state.row_events[state.row_event_count++] = RowEvent{position, ended};
  }
}

void RenderMusic(void* user, int16_t* frames, size_t frame_count) {
  Library& state = *static_cast<Library*>(user);
  ScopedLock guard(state.lock);
  const uint64_t started = ClockMicroseconds();
  const size_t rendered = RenderPlaying(state, frames, frame_count);
  std::memset(frames + 2 * rendered, 0, (frame_count - rendered) * kBytesPerFrame);
  ApplyVolume(frames, rendered, state.volume);
  if (frame_count == 0) return;
  const float spent = static_cast<float>(ClockMicroseconds() - started);
  const float lasts = static_cast<float>(frame_count) * 1e6f / kOutputRate;
  state.cpu_percent += (spent / lasts * 100 - state.cpu_percent) * kCpuSmoothing;
}

}  // namespace velquor::music
