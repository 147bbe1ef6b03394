#include "song_length.h"

#include "sequencer.h"
#include "tick_clock.h"

namespace velquor::music {
namespace {

// Twice the rows 128 orders of 64 rows hold without loops (all a ProTracker song can hold; as
// many as 256 orders hold once), or twice a longer song's own rows; a song whose loops never end
// still gets an answer.
constexpr int kRowLimit = 128 * kRowsPerPattern * 2;

int RowLimit(const Module& module) {
  int rows = 0;
  for (int order = 0; order < module.order_count; ++order) rows += module.RowsAt(order);
  return 2 * rows > kRowLimit ? 2 * rows : kRowLimit;
}
// Ticks too: rows of up to 255 ticks each would keep the walk busy for seconds. No song is
// measured past an average of 32 ticks a row over the row limit (hours of music at any tempo).
constexpr int kTicksPerRowLimit = 32;
constexpr uint64_t kTenMinutes = uint64_t{kSampleRate} * 600;

}  // namespace

uint64_t SongLengthInFrames(const Module& module) {
  Sequencer sequencer;
  // Timing only: the samples stay as they are.
  sequencer.Reset(&module, nullptr, nullptr);
  Voice voices[kMaxVoices];
  TickClock clock(!module.rules.whole_frame_ticks);
  uint64_t frames = 0;
  int rows = 0;
  const int limit = RowLimit(module);
  for (int64_t ticks = int64_t{limit} * kTicksPerRowLimit; rows < limit && ticks > 0; --ticks) {
    const TickEvent event = sequencer.Tick(voices);
    if (event.song_end) break;
    if (event.new_row) ++rows;
    frames += clock.NextTick(sequencer.tempo());
  }
  return frames;
}

void ChooseSpeedTiming(Module* module) {
  if (!module->protracker_signature) return;
  bool slow_tempos = false;
  for (int pattern = 0; pattern < module->pattern_count; ++pattern) {
    for (int row = 0; row < kRowsPerPattern; ++row) {
      bool speed_on_row = false;
      bool tempo_on_row = false;
      for (int channel = 0; channel < module->channel_count; ++channel) {
        const uint8_t* cell =
            &module->patterns[(static_cast<size_t>(pattern) * kRowsPerPattern + row) *
                                  module->channel_count * kCellBytes +
                              channel * kCellBytes];
        if ((cell[2] & 0x0F) != 0xF || cell[3] == 0) continue;
        if (cell[3] < 32) {
          speed_on_row = true;
        } else {
          tempo_on_row = true;
          if (cell[3] < 100) slow_tempos = true;
        }
      }
      if (speed_on_row && tempo_on_row) return;
    }
  }
  if (!slow_tempos) return;
  const uint64_t with_tempos = SongLengthInFrames(*module);
  if (with_tempos < kTenMinutes) return;
  module->vblank_timing = true;
  if (SongLengthInFrames(*module) >= with_tempos) module->vblank_timing = false;
}

}  // namespace velquor::music
