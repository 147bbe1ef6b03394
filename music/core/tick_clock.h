// How long ticks last in output frames: 44100 * 2.5 / tempo, with the remainder carried from
// tick to tick so that rows never drift, whatever the tempo; or, for trackers that counted each
// tick in whole frames of their mixer, with the remainder dropped, as they did.
#pragma once

#include <cstdint>

#include "vocabulary.h"

namespace velquor::music {

class TickClock {
 public:
  explicit TickClock(bool carries = true) : carries_(carries) {}

  // Frames the tick about to play lasts at `tempo` (32..255).
  uint32_t NextTick(int tempo) {
    const uint32_t total = kFramesTimesTempo + remainder_;
    remainder_ = carries_ ? total % static_cast<uint32_t>(tempo) : 0;
    return total / static_cast<uint32_t>(tempo);
  }

 private:
  static constexpr uint32_t kFramesTimesTempo = kSampleRate * 5 / 2;
  bool carries_;
  uint32_t remainder_ = 0;
};

}  // namespace velquor::music
