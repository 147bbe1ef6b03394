#include "audio_track.h"

#include <algorithm>

#include "intro/halvorn_functions.h"
#include "intro/music_player.h"

namespace velquor::capture {
namespace {

constexpr uint64_t kTickMilliseconds = 15;
constexpr size_t kChunkFrames = 4096;

}  // namespace

uint64_t AudioTrack::FramesAfterTick(long tick) {
  if (tick <= kStartFrame) return 0;
  return static_cast<uint64_t>(tick - kStartFrame) * music::kSampleRate * kTickMilliseconds / 1000;
}

bool AudioTrack::Open(const std::string& path, const uint8_t* module, size_t module_size,
                      std::string* error) {
  if (player_.Load(module, module_size) != music::LoadError::kNone) {
    *error = "the module does not load";
    return false;
  }
  // The flags the intro loads its module with.
  player_.SetFlags(kModuleFlags);
  buffer_.resize(kChunkFrames * 2);
  return writer_.Open(path, error);
}

bool AudioTrack::RunThroughTick(long tick, std::string* error) {
  const uint64_t target = FramesAfterTick(tick);
  while (frames_written_ < target) {
    const size_t wanted =
        static_cast<size_t>(std::min<uint64_t>(kChunkFrames, target - frames_written_));
    const size_t made = player_.Render(buffer_.data(), wanted);
    // A looping song never ends; should it stop anyway, the rest of the track is silence.
    std::fill(buffer_.begin() + static_cast<std::ptrdiff_t>(made * 2),
              buffer_.begin() + static_cast<std::ptrdiff_t>(wanted * 2), int16_t{0});
    if (!writer_.Append(buffer_.data(), wanted, error)) return false;
    frames_written_ += wanted;
  }
  return true;
}

}  // namespace velquor::capture
