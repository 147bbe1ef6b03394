// The player: one module, one sequencer, a voice per channel and a mixer, and the clock between
// them.
#include "player.h"

#include <new>

#include "player_state.h"
#include "song_length.h"

namespace velquor::music {

// The allocation may fail without throwing, leaving state_ null; the other methods test for that,
// so a player without state acts as one with nothing loaded.
Player::Player() : state_(new (std::nothrow) State) {}

Player::~Player() = default;

LoadError Player::Load(const uint8_t* data, size_t size) {
  if (!state_) return LoadError::kOutOfMemory;
  Module parsed;
  const LoadError error = ParseModule(data, size, &parsed);
  if (error != LoadError::kNone) return error;
  ChooseSpeedTiming(&parsed);
  state_->module = static_cast<Module&&>(parsed);
  state_->loaded = true;
  // Must follow the move: Restart hands the sequencer pointers to the sample memory the module now
  // owns. Flags, mixer settings and the listener carry over.
  state_->Restart();
  return LoadError::kNone;
}

void Player::Unload() {
  if (!state_) return;
  state_->module = Module{};
  state_->loaded = false;
  state_->Restart();
}

bool Player::Loaded() const {
  return state_ && state_->loaded;
}

// Looping is not passed on: NextTick reads it from the flags when the song ends, so a change
// counts up to that moment.
void Player::SetFlags(uint32_t flags) {
  if (!state_) return;
  state_->flags = flags;
  state_->mixer.SetRamping((flags & kFlagRamp) != 0);
  state_->sequencer.SetStopOnJump((flags & kFlagStopOnJump) != 0);
}

uint32_t Player::Flags() const {
  return state_ ? state_->flags : 0;
}

void Player::SetPanSeparation(int percent) {
  if (state_) state_->mixer.SetSeparation(percent);
}

void Player::SetAmplify(int amount) {
  if (state_) state_->mixer.SetAmplify(amount);
}

size_t Player::Render(int16_t* out, size_t frames) {
  if (!Loaded()) return 0;
  State& state = *state_;
  size_t produced = 0;
  while (produced < frames && !state.ended) {
    // A tick cut short by the end of a request is finished by the next call, so request sizes do
    // not shift the song's timing. At tempo 125 a tick is 882 frames: a request for 1000 plays one
    // whole tick and 118 frames of the next, leaving 764.
    if (state.frames_left_in_tick == 0 && !state.NextTick()) break;
    size_t run = frames - produced;
    if (run > state.frames_left_in_tick) run = state.frames_left_in_tick;
    if (out != nullptr) {
      state.mixer.Mix(state.voices, state.module, out + 2 * produced, run);
    } else {
      state.mixer.Skip(state.voices, state.module, run);
    }
    produced += run;
    state.frames_left_in_tick -= static_cast<uint32_t>(run);
  }
  return produced;
}

bool Player::Ended() const {
  return state_ && state_->ended;
}

Position Player::GetPosition() const {
  return Loaded() ? state_->sequencer.PlayedPosition() : Position{};
}

bool Player::SetPosition(Position position) {
  // The order is checked first, so RowsAt is asked only about orders within the song.
  if (!Loaded() || position.order < 0 || position.order >= state_->module.order_count ||
      position.row < 0 || position.row >= state_->module.RowsAt(position.order)) {
    return false;
  }
  State& state = *state_;
  state.sequencer.JumpTo(position);
  if ((state.flags & kFlagStopOnJump) != 0) {
    for (Voice& voice : state.voices) voice.Stop();
  }
  // Dropping the rest of the current tick makes the next Render begin with the row jumped to;
  // clearing ended lets a finished song play again.
  state.frames_left_in_tick = 0;
  state.ended = false;
  return true;
}

int Player::OrderCount() const {
  return Loaded() ? state_->module.order_count : 0;
}

uint64_t Player::LengthInFrames() const {
  return Loaded() ? SongLengthInFrames(state_->module) : 0;
}

const char* Player::Name() const {
  return Loaded() ? state_->module.title : "";
}

// The listener outlasts Load and Unload; null turns the calls off.
void Player::SetRowListener(RowListener listener, void* user) {
  if (!state_) return;
  state_->listener = listener;
  state_->listener_user = user;
}

}  // namespace velquor::music
