// Playing a built song tick by tick, for tests that look at a channel between rows.
#pragma once

#include <cstddef>

#include "player.h"
#include "vocabulary.h"

namespace velquor::music::testing {

// Plays `ticks` ticks, each as long as the tempo at its start makes it, and returns the first
// channel's state after them.
inline ChannelState AfterTicks(Player& player, int ticks) {
  for (int tick = 0; tick < ticks; ++tick) {
    const int tempo = player.Ticks().tempo;
    player.Render(nullptr, static_cast<size_t>(kSampleRate * 5 / 2 / (tempo ? tempo : 125)));
  }
  return player.Channel(0);
}

}  // namespace velquor::music::testing
