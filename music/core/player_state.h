// What a player holds: its module, the sequencer, a voice per channel and the mixer, and the clock
// between them. Shared by the player itself and by its read-only views (player_views.cpp), which
// live in a file of their own so that the music library, which asks for none of them, carries
// none of them.
#pragma once

#include <cstdint>

#include "mixer.h"
#include "module.h"
#include "player.h"
#include "sequencer.h"
#include "tick_clock.h"
#include "voice.h"

namespace velquor::music {

struct Player::State {
  Module module;
  bool loaded = false;
  Sequencer sequencer;
  Voice voices[kMaxVoices];
  Mixer mixer;
  TickClock clock;
  uint32_t frames_left_in_tick = 0;
  uint32_t flags = 0;
  bool ended = false;
  RowListener listener = nullptr;
  void* listener_user = nullptr;

  void Restart() {
    sequencer.Reset(&module, module.sample_memory.get(), module.wide_sample_memory.get());
    sequencer.SetStopOnJump((flags & kFlagStopOnJump) != 0);
    for (Voice& voice : voices) voice = Voice{};
    for (int channel = 0; channel < kMaxChannels; ++channel) {
      voices[channel].pan = module.panning[channel];
    }
    clock = TickClock(!module.rules.whole_frame_ticks);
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

}  // namespace velquor::music
