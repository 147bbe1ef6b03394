// The player: one module, one sequencer, four voices and a mixer, and the clock between them.
#include "player.h"

#include <new>

#include "mixer.h"
#include "module.h"
#include "sequencer.h"
#include "song_length.h"
#include "tick_clock.h"
#include "voice.h"

namespace velquor::music {

struct Player::State {
  Module module;
  bool loaded = false;
  Sequencer sequencer;
  Voice voices[kChannels];
  Mixer mixer;
  TickClock clock;
  uint32_t frames_left_in_tick = 0;
  uint32_t flags = 0;
  bool ended = false;
  RowListener listener = nullptr;
  void* listener_user = nullptr;

  void Restart() {
    sequencer.Reset(&module);
    sequencer.SetStopOnJump((flags & kFlagStopOnJump) != 0);
    for (Voice& voice : voices) voice = Voice{};
    clock = TickClock{};
    frames_left_in_tick = 0;
    ended = false;
  }

  void Notify(Position position, bool song_ended) const {
    if (listener != nullptr) listener(listener_user, position, song_ended);
  }

  // Plays the next tick; false when the song has ended and does not loop.
  bool NextTick() {
    TickEvent event = sequencer.Tick(voices);
    if (event.song_end) {
      Notify(sequencer.PlayedPosition(), true);
      if ((flags & kFlagLoop) == 0) {
        ended = true;
        return false;
      }
      sequencer.ForgetPlayedRows();
      event = sequencer.Tick(voices);
    }
    if (event.new_row) Notify(sequencer.PlayedPosition(), false);
    frames_left_in_tick = clock.NextTick(sequencer.tempo());
    return true;
  }
};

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
    if (state.frames_left_in_tick == 0 && !state.NextTick()) break;
    size_t run = frames - produced;
    if (run > state.frames_left_in_tick) run = state.frames_left_in_tick;
    if (out != nullptr) {
      state.mixer.Mix(state.voices, state.module.sample_memory.get(), out + 2 * produced, run);
    } else {
      state.mixer.Skip(state.voices, run);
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
  if (!Loaded() || position.order < 0 || position.order >= state_->module.order_count ||
      position.row < 0 || position.row >= kRowsPerPattern) {
    return false;
  }
  State& state = *state_;
  state.sequencer.JumpTo(position);
  if ((state.flags & kFlagStopOnJump) != 0) {
    for (Voice& voice : state.voices) voice.Stop();
  }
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

void Player::SetRowListener(RowListener listener, void* user) {
  if (!state_) return;
  state_->listener = listener;
  state_->listener_user = user;
}

ChannelState Player::Channel(int channel) const {
  if (!Loaded() || channel < 0 || channel >= kChannels) return ChannelState{};
  const Voice& voice = state_->voices[channel];
  ChannelState result;
  result.period = voice.period;
  result.volume = voice.volume;
  const SampleStream& stream = voice.stream;
  if (stream.running && stream.playing.Audible() && stream.playing.sample != 0) {
    result.sample = stream.playing.sample;
    const Sample& sample = state_->module.samples[stream.playing.sample - 1];
    result.position =
        stream.playing.start - sample.start + static_cast<uint32_t>(stream.position >> 32);
  }
  return result;
}

TickState Player::Ticks() const {
  if (!Loaded()) return TickState{};
  const Sequencer& sequencer = state_->sequencer;
  return TickState{sequencer.tick(), sequencer.speed(), sequencer.tempo()};
}

}  // namespace velquor::music
