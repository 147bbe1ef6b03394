#include "audio_track.h"

#include <algorithm>

#include "intro/main_unit.h"
#include "intro/music_player.h"

namespace velquor::capture {
namespace {

constexpr uint64_t kTickMilliseconds = 15;

}  // namespace

uint64_t AudioTrack::FramesAfterTick(long tick) {
  if (tick <= kStartFrame) return 0;
  return static_cast<uint64_t>(tick - kStartFrame) * music::kSampleRate * kTickMilliseconds / 1000;
}

bool AudioTrack::Open(const uint8_t* module, size_t module_size, std::string* error) {
  if (player_.Load(module, module_size) != music::LoadError::kNone) {
    *error = "the module does not load";
    return false;
  }
  // The flags the intro loads its module with.
  player_.SetFlags(kModuleFlags);
  return true;
}

void AudioTrack::RunThroughTick(long tick, std::vector<int16_t>* samples) {
  const uint64_t target = FramesAfterTick(tick);
  const size_t wanted = static_cast<size_t>(target - std::min(target, frames_made_));
  samples->resize(wanted * 2);
  const size_t made = player_.Render(samples->data(), wanted);
  // A looping song never ends; should it stop anyway, the rest of the track is silence.
  std::fill(samples->begin() + static_cast<std::ptrdiff_t>(made * 2), samples->end(), int16_t{0});
  frames_made_ += wanted;
}

long AudioTrack::LastTickOfSong() const {
  const uint64_t song = player_.LengthInFrames();
  // The fewest ticks whose frames cover the song.
  const uint64_t ticks = (song * 1000 + music::kSampleRate * kTickMilliseconds - 1) /
                         (music::kSampleRate * kTickMilliseconds);
  return kStartFrame + static_cast<long>(ticks);
}

}  // namespace velquor::capture
