// The music of a captured run, in step with its frames: the replayer core plays the intro's
// module from the start frame on, and after each counted tick the track holds exactly the
// audio of the ticks run so far, 15 ms each at 44100 Hz. Fractions of a frame are carried, not
// dropped, so the track never drifts from the pictures however long the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "player.h"
#include "wav_writer.h"

namespace velquor::capture {

class AudioTrack {
 public:
  // False (with the reason in *error) when the module does not load or the file cannot be made.
  bool Open(const std::string& path, const uint8_t* module, size_t module_size, std::string* error);
  // Brings the track up to the end of counted tick `tick`.
  bool RunThroughTick(long tick, std::string* error);
  bool Finish(std::string* error) { return writer_.Finish(error); }

  // Audio frames the track holds once counted tick `tick` has run.
  static uint64_t FramesAfterTick(long tick);

 private:
  music::Player player_;
  WavWriter writer_;
  uint64_t frames_written_ = 0;
  std::vector<int16_t> buffer_;
};

}  // namespace velquor::capture
