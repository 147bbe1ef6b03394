// The player's read-only views, for tests and displays: what each channel plays, where the
// sequencer is within a row, and the sample bytes as they sound now.
#include "player.h"
#include "player_state.h"

namespace velquor::music {

ChannelState Player::Channel(int channel) const {
  if (!Loaded() || channel < 0 || channel >= state_->module.channel_count) return ChannelState{};
  const Voice& voice = state_->voices[channel];
  ChannelState result;
  result.period = voice.period;
  result.frequency = voice.frequency;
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

std::span<const int8_t> Player::SampleBytes(int sample) const {
  if (!Loaded() || sample < 1 || sample > kMaxSamples || !state_->module.sample_memory) return {};
  const Sample& bytes = state_->module.samples[sample - 1];
  return {state_->module.sample_memory.get() + bytes.start, bytes.length};
}

TickState Player::Ticks() const {
  if (!Loaded()) return TickState{};
  const Sequencer& sequencer = state_->sequencer;
  return TickState{sequencer.tick(), sequencer.speed(), sequencer.tempo()};
}

}  // namespace velquor::music
