// How long ticks last in output frames: 44100 * 2.5 / tempo, with the remainder carried from
// tick to tick so that rows never drift, whatever the tempo.
#pragma once

#include <cstdint>

#include "vocabulary.h"

namespace velquor::music {

class TickClock {
 public:
  // Frames the tick about to play lasts at `tempo` (32..255).
  uint32_t NextTick(int tempo) {
    const uint32_t total = kFramesTimesTempo + remainder_;
    remainder_ = total % static_cast<uint32_t>(tempo);
    return total / static_cast<uint32_t>(tempo);
  }

 private:
  static constexpr uint32_t kFramesTimesTempo = kSampleRate * 5 / 2;
  uint32_t remainder_ = 0;
};

}  // namespace velquor::music
