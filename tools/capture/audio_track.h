// The music of a captured run, in step with its frames: the replayer core plays the intro's
// module from the start frame on, and after each counted tick the track holds exactly the
// audio of the ticks run so far, 15 ms each at 44100 Hz. Fractions of a frame are carried, not
// dropped, so the track never drifts from the pictures however long the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "player.h"

namespace velquor::capture {

class AudioTrack {
 public:
  // False (with the reason in *error) when the module does not load.
  bool Open(const uint8_t* module, size_t module_size, std::string* error);
  // Brings the track up to the end of counted tick `tick`; *samples becomes what that added,
  // interleaved left/right.
  void RunThroughTick(long tick, std::vector<int16_t>* samples);
  // The first counted tick by whose end the song has played once through.
  long LastTickOfSong() const;

  // Audio frames the track holds once counted tick `tick` has run.
  static uint64_t FramesAfterTick(long tick);

 private:
  music::Player player_;
  uint64_t frames_made_ = 0;
};

}  // namespace velquor::capture
