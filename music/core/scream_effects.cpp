// Scream Tracker 3's effects, on the sequencer's channels. Pitch is the tracker's period: quarters
// of the Amiga's, divided by the sample's own tuning (its frequency at C-4), so that slides move
// by the same steps whatever the sample. Effects are letters (A = 1 .. Z = 26); every non-zero
// parameter, even beside no effect, is remembered, and most effects given 0 take it back, so that
// D00 after E05 slides by 5, as in the tracker. The tracker played periods from 64 to 32767 and
// stopped a channel slid to 0.
#include "period_table.h"
#include "scream_letters.h"
#include "sequencer.h"

namespace velquor::music {
namespace {

using namespace scream;

// Periods of the octave C-0 to B-0; each octave up halves them.
constexpr uint16_t kOctavePeriods[12] = {1712, 1616, 1524, 1440, 1356, 1280,
                                         1208, 1140, 1076, 1016, 960,  907};
constexpr uint32_t kMiddleC = 8363;
constexpr int kLowestPeriod = 64;
constexpr int kHighestPeriod = 32767;

// The effects whose parameter 0 means "the last parameter given".
bool SharesMemory(uint8_t effect) {
  switch (effect) {
    case kVolumeSlide:
    case kSlideDown:
    case kSlideUp:
    case kTremor:
    case kArpeggio:
    case kVibratoVolume:
    case kPortamentoVolume:
    case kRetrigger:
    case kTremolo:
    case kSpecial:
      return true;
    default:
      return false;
  }
}

int NotePeriod(int note, uint32_t middle_c) {
  if (note < 1) note = 1;
  const int octave = (note - 1) / 12;
  const uint32_t base = kMiddleC * 16 * kOctavePeriods[(note - 1) % 12];
  return static_cast<int>((octave < 31 ? base >> octave : 0) / middle_c);
}

// Moves a note just started `offset` frames into its sample. Past the end of a looped sample it
// goes on round the loop, as the tracker played it through a Gravis Ultrasound; past the end of
// any other the note stops.
void StartAt(const Sample& sample, uint32_t offset, Voice& voice) {
  if (offset < voice.stream.playing.length) {
    voice.stream.position = uint64_t{offset} << 32;
  } else if (sample.loop_length == 0) {
    voice.Stop();
  } else {
    voice.stream.playing = voice.stream.next;
    voice.stream.position = uint64_t{(offset - sample.loop_start) % sample.loop_length} << 32;
  }
}

int Clamp(int value, int low, int high) {
  return value < low ? low : value > high ? high : value;
}

// Where the tracker holds the channel's own period, a slide or portamento that took it past the
// highest goes on from there on the next tick.
void HoldAtHighest(int32_t& pitch, const Rules& rules) {
  if (rules.period_held_at_highest && pitch > kHighestPeriod) pitch = kHighestPeriod;
}

}  // namespace

void Sequencer::ScreamRow(Channel& channel, Voice& voice, const Cell& cell) {
  HoldAtHighest(channel.pitch, module_->rules);
  uint8_t parameter = cell.parameter;
  if (parameter != 0) {
    channel.effect_memory = parameter;
  } else if (SharesMemory(cell.effect)) {
    parameter = channel.effect_memory;
  }
  channel.command = static_cast<uint16_t>((cell.effect << 8) | parameter);
  const int high = parameter >> 4;
  const int low = parameter & 0x0F;
  if (cell.effect == kSpecial && high == 0xD && low != 0) {
    channel.delayed = cell;
  } else {
    ScreamTrigger(channel, voice, cell);
  }

  switch (cell.effect) {
    case kSpeed:
      if (parameter != 0) speed_ = parameter;
      break;
    case kJump:
      jump_order_ = parameter - 1;
      jump_to_order_ = true;
      break_row_ = 0;
      position_jump_ = true;
      break;
    case kBreak:
      break_row_ = high * 10 + low;
      if (break_row_ > 63) break_row_ = 0;
      position_jump_ = true;
      break;
    case kVolumeSlide:
    case kSlideDown:
    case kSlideUp:
      // Kxy and Lxy do not slide on the first tick, not even finely.
      ScreamFirstTickSlide(channel);
      break;
    case kTonePortamento:
      if (parameter != 0) channel.porta_speed = parameter;
      break;
    case kVibrato:
    case kFineVibrato:
      // A nibble given as 0 keeps the vibrato's own speed or depth.
      channel.vibrato_command =
          static_cast<uint8_t>((high != 0 ? parameter & 0xF0 : channel.vibrato_command & 0xF0) |
                               (low != 0 ? low : channel.vibrato_command & 0x0F));
      break;
    case kSpecial:
      if (high == 0x3) {
        channel.wave_control = static_cast<uint8_t>((channel.wave_control & 0xF0) | low);
      } else if (high == 0x4) {
        channel.wave_control = static_cast<uint8_t>((low << 4) | (channel.wave_control & 0x0F));
      } else if (high == 0x8) {
        voice.pan = static_cast<uint16_t>(low * kPanRight / 15);
      } else if (high == 0xB) {
        PatternLoop(channel, low);
      } else if (high == 0xE && low != 0 && delay_left_ == 0 && delay_rows_ == 0) {
        // Of several row delays on a row, the first counts; SE0 delays nothing.
        delay_rows_ = low + 1;
      }
      break;
    case kTempo:
      if (parameter >= 0x20) tempo_ = parameter;
      break;
    case kGlobalVolume:
      if (parameter <= 64) global_volume_ = parameter;
      break;
    case kPanning:
      if (parameter <= 0x80) voice.pan = static_cast<uint16_t>(parameter * 2);
      break;
    default:
      break;
  }
  ScreamOutput(voice, channel.pitch, channel.volume);
}

void Sequencer::ScreamTrigger(Channel& channel, Voice& voice, const Cell& cell) {
  if (cell.sample != 0) {
    const Sample& sample = module_->samples[cell.sample - 1];
    channel.sample = cell.sample;
    channel.has_sample = sample.length > 0;
    channel.volume = sample.volume;
    channel.middle_c = sample.middle_c;
    channel.note_offset = 0;
    // Impulse Tracker's sample mode cuts the note where a sample number names an empty sample or
    // none at all.
    if (!channel.has_sample && module_->rules.effects == EffectSet::kImpulseTracker &&
        module_->instrument_count == 0) {
      voice.Stop();
    }
  }
  bool started = false;
  if (cell.note == kNoteCut) {
    voice.Stop();
  } else if (cell.note != 0 && cell.note < kNoteFade && channel.has_sample) {
    channel.note = cell.note;
    const int period = NotePeriod(cell.note, channel.middle_c);
    const uint8_t effect = channel.command >> 8;
    channel.pitch_target = period;
    const Rules& rules = module_->rules;
    const bool portamento =
        (effect == kTonePortamento || effect == kPortamentoVolume) && voice.stream.running;
    // Impulse Tracker without compatible Gxx plays the other sample a portamento beside a sample
    // number slides to, as the same note.
    const bool swap = portamento && rules.effects == EffectSet::kImpulseTracker &&
                      !rules.own_portamento_memory && cell.sample != 0 &&
                      voice.stream.playing.sample != channel.sample;
    if (!portamento || swap) {
      const Sample& sample = module_->samples[channel.sample - 1];
      StartSample(sample, channel.sample, voice);
      if (effect == kOffset) {
        if (channel.parameter() != 0) channel.offset_memory = channel.parameter();
        channel.note_offset = channel.offset_memory;
      }
      // Impulse Tracker's SAx gives the offset a high byte.
      const uint32_t offset =
          (uint32_t{channel.impulse.high_offset} << 16) | (uint32_t{channel.note_offset} << 8);
      if (channel.note_offset != 0) StartAt(sample, offset, voice);
      channel.pitch = period;
      started = !portamento;
      if ((channel.wave_control & 0x04) == 0) channel.vibrato_position = 0;
      if ((channel.wave_control & 0x40) == 0) channel.tremolo_position = 0;
      channel.retrigger_ticks = 0;
    }
  }
  if (cell.volume != 0) channel.volume = cell.volume - 1;
  if (module_->rules.effects == EffectSet::kImpulseTracker)
    ImpulseNote(channel, voice, cell, started);
}

// What D, E and F do on a row's first tick, and again on the first tick of each repeat of a
// delayed row: EFx and FFx slide by x whole steps, EEx and FEx by x quarter steps, and Dxy's
// slides that act on the first tick.
void Sequencer::ScreamFirstTickSlide(Channel& channel) {
  const uint8_t effect = channel.command >> 8;
  const uint8_t parameter = channel.command & 0xFF;
  const int high = parameter >> 4;
  const int low = parameter & 0x0F;
  if (effect == kVolumeSlide) {
    ScreamVolumeSlide(channel, parameter);
  } else if ((effect == kSlideDown || effect == kSlideUp) && high >= 0xE) {
    const int step = high == 0xF ? low * 4 : low;
    channel.pitch += effect == kSlideDown ? step : -step;
  }
}

// Dxy: D0y slides down and Dx0 up on every tick but the row's first; DxF and DFy slide once, on
// it. With both nibbles set otherwise, the tracker took the low one as a slide down.
void Sequencer::ScreamVolumeSlide(Channel& channel, uint8_t parameter) {
  const int high = parameter >> 4;
  const int low = parameter & 0x0F;
  const bool first_tick = tick_ == 0;
  if (low == 0xF && high != 0) {
    if (first_tick) channel.volume += high;
  } else if (high == 0xF && low != 0) {
    if (first_tick) channel.volume -= low;
  } else if (!first_tick || module_->rules.fast_volume_slides || parameter == 0x0F ||
             parameter == 0xF0) {
    channel.volume += low == 0 ? high : -low;
  }
  channel.volume = Clamp(channel.volume, 0, 64);
}

void Sequencer::ScreamTick(Channel& channel, Voice& voice) {
  HoldAtHighest(channel.pitch, module_->rules);
  if (tick_ == 0) {
    ScreamFirstTickSlide(channel);
    ScreamOutput(voice, channel.pitch, channel.volume);
    return;
  }
  const uint8_t effect = channel.command >> 8;
  const uint8_t parameter = channel.command & 0xFF;
  const int high = parameter >> 4;
  const int low = parameter & 0x0F;
  int pitch = channel.pitch;
  int volume = channel.volume;
  switch (effect) {
    case kVolumeSlide:
      ScreamVolumeSlide(channel, parameter);
      volume = channel.volume;
      break;
    case kSlideDown:
    case kSlideUp:
      if (high < 0xE) {
        channel.pitch += effect == kSlideDown ? parameter * 4 : -parameter * 4;
        if (module_->rules.amiga_limits) {
          channel.pitch = Clamp(channel.pitch, kLowestSlidePeriod * 4, kHighestSlidePeriod * 4);
        }
        pitch = channel.pitch;
      }
      break;
    case kTonePortamento:
    case kPortamentoVolume: {
      const int step = channel.porta_speed * 4;
      if (channel.pitch < channel.pitch_target) {
        channel.pitch = channel.pitch + step > channel.pitch_target ? channel.pitch_target
                                                                    : channel.pitch + step;
      } else {
        channel.pitch = channel.pitch - step < channel.pitch_target ? channel.pitch_target
                                                                    : channel.pitch - step;
      }
      pitch = channel.pitch;
      if (effect == kPortamentoVolume) {
        ScreamVolumeSlide(channel, parameter);
        volume = channel.volume;
      }
      break;
    }
    case kVibrato:
    case kFineVibrato:
    case kVibratoVolume: {
      // H and K bend by four quarter steps per unit of depth, as ProTracker's vibrato does in
      // Amiga periods; U by one.
      const int depth =
          WaveValue(channel.wave_control, channel.vibrato_position, channel.vibrato_position) *
              (channel.vibrato_command & 0xF) >>
          (effect == kFineVibrato ? 7 : 5);
      pitch += channel.vibrato_position < 128 ? depth : -depth;
      channel.vibrato_position =
          static_cast<uint8_t>(channel.vibrato_position + ((channel.vibrato_command >> 2) & 0x3C));
      if (effect == kVibratoVolume) {
        ScreamVolumeSlide(channel, parameter);
        volume = channel.volume;
      }
      break;
    }
    case kTremor: {
      // On for x + 1 ticks, off for y + 1, counting on across rows.
      const int on = high + 1;
      const int cycle = on + low + 1;
      channel.tremor_ticks = static_cast<uint8_t>((channel.tremor_ticks + 1) % cycle);
      if (channel.tremor_ticks >= on) volume = 0;
      break;
    }
    case kArpeggio: {
      const int step = tick_ % 3;
      if (step != 0) {
        pitch = NotePeriod(channel.note + (step == 1 ? high : low), channel.middle_c);
      }
      break;
    }
    case kRetrigger:
      // A note cut (^^ or SCx) is not brought back.
      if (low != 0 && ++channel.retrigger_ticks >= low && voice.stream.running) {
        channel.retrigger_ticks = 0;
        channel.volume = Clamp(RetriggerVolume(channel.volume, high), 0, 64);
        volume = channel.volume;
        if (channel.has_sample)
          StartSample(module_->samples[channel.sample - 1], channel.sample, voice);
      }
      break;
    case kTremolo: {
      const int depth =
          WaveValue(channel.wave_control >> 4, channel.tremolo_position, channel.tremolo_position) *
              low >>
          6;
      volume += channel.tremolo_position < 128 ? depth : -depth;
      channel.tremolo_position = static_cast<uint8_t>(channel.tremolo_position + (high << 2));
      break;
    }
    case kSpecial:
      if (high == 0xC && tick_ == low) {
        channel.volume = 0;
        volume = 0;
        voice.Stop();
      } else if (high == 0xD && tick_ == low) {
        ScreamTrigger(channel, voice, channel.delayed);
        pitch = channel.pitch;
        volume = channel.volume;
      }
      break;
    default:
      break;
  }
  ScreamOutput(voice, pitch, volume);
}

// The note's own volume: the song's global volume weighs it once every channel has played its
// tick (WeighByGlobalVolume).
void Sequencer::ScreamOutput(Voice& voice, int pitch, int volume) const {
  voice.volume = static_cast<uint8_t>(Clamp(volume, 0, 64));
  if (pitch <= 0) {
    if (voice.stream.running) voice.Stop();
    return;
  }
  voice.period = static_cast<uint16_t>(Clamp(pitch, kLowestPeriod, kHighestPeriod));
}

}  // namespace velquor::music
