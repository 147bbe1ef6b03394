// Playing a built song tick by tick, for tests that look at a channel between rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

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

// Loads `file` and plays `rows` rows of `speed` ticks: the first channel's volume after each, or
// nothing when the file does not load.
inline std::vector<int> VolumesAfterRows(const std::vector<uint8_t>& file, int rows, int speed) {
  std::vector<int> volumes;
  Player player;
  if (player.Load(file.data(), file.size()) != LoadError::kNone) return volumes;
  for (int row = 0; row < rows; ++row) volumes.push_back(AfterTicks(player, speed).volume);
  return volumes;
}

// Loads `file` and plays its first 4000 frames: which sides (left, right) sound after the first
// thousand, or neither when the file does not load.
inline std::pair<bool, bool> SoundingSides(const std::vector<uint8_t>& file) {
  Player player;
  if (player.Load(file.data(), file.size()) != LoadError::kNone) return {false, false};
  std::vector<int16_t> out(2 * 4000);
  player.Render(out.data(), 4000);
  bool sounds[2] = {false, false};
  for (size_t i = 2000; i < out.size(); ++i) sounds[i % 2] |= out[i] != 0;
  return {sounds[0], sounds[1]};
}

// Loads `file` and plays it from the start: whether anything sounds a quarter of a second in,
// long after the short samples of the loader tests have ended unless they loop.
inline bool SoundsLate(const std::vector<uint8_t>& file) {
  Player player;
  if (player.Load(file.data(), file.size()) != LoadError::kNone) return false;
  std::vector<int16_t> out(2 * 12000);
  player.Render(out.data(), 12000);
  for (size_t i = 2 * 11000; i < out.size(); ++i) {
    if (out[i] != 0) return true;
  }
  return false;
}

}  // namespace velquor::music::testing
