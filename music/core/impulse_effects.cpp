// Impulse Tracker's effects, on the sequencer's channels. Its letters are Scream Tracker's, and
// where it plays them alike they run through scream_effects.cpp; what differs is here, before
// and after: each effect keeps a memory of its own (a few share one, as the tracker shares them),
// the volume column holds slides, pitch slides, panning, tone portamento and vibrato besides a
// volume, breaks name their row directly, and a note's loudness is its volume under the sample's
// own volume, the channel's volume (Mxx, Nxy) and the song's global volume (0..128: Vxx, Wxy).
// Pitch is a frequency here (impulse_pitch.h), which slides, tone portamento, vibrato and arpeggio
// move; the period Scream Tracker's code keeps beside it is never heard.
#include <algorithm>

#include "impulse_pitch.h"
#include "scream_letters.h"
#include "sequencer.h"

namespace velquor::music {
namespace {

using namespace scream;

// The volume column, as stored: 0..64 a volume, then ten values each of fine volume up and down,
// volume slide up and down, pitch slide down and up; 128..192 a place; then ten each of tone
// portamento and vibrato depth.
constexpr int kFineVolumeUp = 65;
constexpr int kFineVolumeDown = 75;
constexpr int kVolumeUp = 85;
constexpr int kVolumeDown = 95;
constexpr int kPitchDown = 105;
constexpr int kPitchUp = 115;
constexpr int kPlaceFirst = 128;
constexpr int kPlaceLast = 192;
constexpr int kPortamentoColumn = 193;
constexpr int kVibratoColumn = 203;
constexpr int kColumnEnd = 213;
constexpr int kSampleVibratoScale = 64;
// Tone portamento's speeds in the volume column.
constexpr uint8_t kColumnPortamento[10] = {0, 1, 4, 8, 16, 32, 64, 96, 128, 255};

int Clamp(int value, int low, int high) {
  return value < low ? low : value > high ? high : value;
}

// The memory an effect reads when given 0: K and L slide as D does, F as E, U vibrates as H, and
// G shares E's and F's unless the song asks for its own.
uint8_t MemoryOf(uint8_t effect, bool own_portamento) {
  switch (effect) {
    case kVibratoVolume:
    case kPortamentoVolume:
      return kVolumeSlide;
    case kSlideUp:
      return kSlideDown;
    case kTonePortamento:
      return own_portamento ? kTonePortamento : kSlideDown;
    case kFineVibrato:
      return kVibrato;
    default:
      return effect;
  }
}

// Effects whose parameter 0 means "the last one given": all but speed, jumps, breaks, set
// volumes and places, and the filter's macros.
bool Remembers(uint8_t effect) {
  switch (effect) {
    case 0:
    case 1:  // A
    case 2:  // B
    case kBreak:
    case kChannelVolume:
    case kGlobalVolume:
    case kPanning:
    case kMidiMacro:
      return false;
    default:
      return true;
  }
}

// What a D-style slide (x0 up, 0y down, xF and Fy once on the row's first tick) adds this tick.
int SlideStep(uint8_t parameter, bool first_tick) {
  const int high = parameter >> 4;
  const int low = parameter & 0x0F;
  if (low == 0xF && high != 0) return first_tick ? high : 0;
  if (high == 0xF && low != 0) return first_tick ? -low : 0;
  if (first_tick) return 0;
  return low == 0 ? high : high == 0 ? -low : 0;
}

bool IsPortamento(uint8_t effect) {
  return effect == kTonePortamento || effect == kPortamentoVolume;
}

bool IsVibrato(uint8_t effect) {
  return effect == kVibrato || effect == kFineVibrato || effect == kVibratoVolume;
}

}  // namespace

void Sequencer::ImpulseRow(Channel& channel, Voice& voice, int index) {
  Cell cell = module_->CellAt(order_, row_, index);
  const bool was_playing = voice.stream.running;
  Channel::Impulse& impulse = channel.impulse;
  voice.pan = impulse.pan;
  const int column = cell.volume - 1;
  cell.volume = column >= 0 && column <= 64 ? cell.volume : 0;
  impulse.column = column > 64 && column < kColumnEnd ? static_cast<uint8_t>(column) : 0;
  // Tone portamento in the volume column stands in for an empty effect.
  if (cell.effect == 0 && impulse.column >= kPortamentoColumn && impulse.column < kVibratoColumn) {
    cell.effect = kTonePortamento;
    cell.parameter = kColumnPortamento[(impulse.column - kPortamentoColumn) % 10];
  }
  ImpulseKeys(channel, cell, was_playing, IsPortamento(cell.effect) && was_playing);
  // Its volume slides (a..d) share one memory of their own; its pitch slides slide by their own
  // value (or the memory's) and leave it, four times over, in Exx's and Fxx's memory, after Gxx
  // has read it and before Exx and Fxx do.
  const int value = (impulse.column - kFineVolumeUp) % 10;
  if (impulse.column >= kFineVolumeUp && impulse.column < kPitchDown && value != 0) {
    impulse.column_memory = static_cast<uint8_t>(value);
  }
  const bool pitch_slide = impulse.column >= kPitchDown && impulse.column < kPlaceFirst;
  const auto take_pitch_slide = [&] {
    if (value != 0) impulse.memory[kSlideDown] = static_cast<uint8_t>(4 * value);
    impulse.column_slide = impulse.memory[kSlideDown];
  };
  if (pitch_slide && cell.effect != kTonePortamento) take_pitch_slide();

  const uint8_t memory = MemoryOf(cell.effect, module_->rules.own_portamento_memory);
  if (Remembers(cell.effect)) {
    uint8_t& last = impulse.memory[memory];
    if (memory == kVibrato) {
      // Speed and depth are remembered apart.
      if ((cell.parameter & 0xF0) == 0) cell.parameter |= last & 0xF0;
      if ((cell.parameter & 0x0F) == 0) cell.parameter |= last & 0x0F;
    } else if (cell.parameter == 0) {
      cell.parameter = last;
    }
    last = cell.parameter;
  }
  if (pitch_slide && cell.effect == kTonePortamento) take_pitch_slide();
  // A note cut or delay of 0 ticks is one of 1.
  if (cell.effect == kSpecial && (cell.parameter == 0xC0 || cell.parameter == 0xD0)) {
    cell.parameter = static_cast<uint8_t>(cell.parameter + 1);
  }
  // The volume column's slides start on the tick its note is read, a delay's if there is one.
  impulse.column_start = cell.effect == kSpecial && (cell.parameter >> 4) == 0xD
                             ? static_cast<uint8_t>(cell.parameter & 0x0F)
                             : 0;
  // Its vibrato shares Hxy's memory, and its depth goes before the effect's.
  const int depth = impulse.column - kVibratoColumn;
  if (depth > 0)
    impulse.memory[kVibrato] = static_cast<uint8_t>((impulse.memory[kVibrato] & 0xF0) | depth);
  impulse.effect = cell.effect;
  impulse.parameter = cell.parameter;
  // What Scream Tracker's effects would read differently is taken out of their way.
  switch (cell.effect) {
    case kBreak:
    case kChannelVolume:
    case kChannelVolumeSlide:
    case kPanningSlide:
    case kGlobalVolume:
    case kGlobalVolumeSlide:
    case kPanning:
    case kPanbrello:
    case kMidiMacro:
    case kSlideDown:
    case kSlideUp:
    case kVibrato:
    case kFineVibrato:
    case kArpeggio:
    case kTremolo:
    case kTremor:
    case kRetrigger:
      cell.effect = 0;
      cell.parameter = 0;
      break;
    case kVibratoVolume:
      cell.effect = kVolumeSlide;
      break;
    default:
      break;
  }
  if (cell.effect == kSpecial) ImpulseSpecial(channel, cell);
  channel.effect_memory = 0;
  const uint8_t previous_sample = channel.sample;
  ScreamRow(channel, voice, cell);
  // A delayed note starts on its tick (ImpulsePitch), its filter settings with it.
  const bool delayed =
      cell.effect == kSpecial && (cell.parameter >> 4) == 0xD && (cell.parameter & 0x0F) != 0;
  if (!delayed) ImpulseAim(channel, cell, IsPortamento(cell.effect) && was_playing);
  ImpulseFilter(channel, voice, delayed ? Cell{} : cell, previous_sample);

  const uint8_t parameter = impulse.parameter;
  switch (impulse.effect) {
    case kBreak:
      // A loop going back on the row goes first; the break waits for the loop's last time round.
      if (loop_jump_) break;
      break_row_ = parameter;
      position_jump_ = true;
      break;
    case kChannelVolume:
      if (parameter <= 64) impulse.channel_volume = parameter;
      break;
    case kGlobalVolume:
      if (parameter <= 128) global_volume_ = parameter;
      break;
    case kPanning:
      voice.pan = static_cast<uint16_t>(parameter * kPanRight / 255);
      impulse.surround = false;
      break;
    case kSpecial:
      if ((parameter >> 4) == 7) PastNoteActions(channel, parameter & 0x0F);
      break;
    default:
      break;
  }
  if (impulse.column >= kPlaceFirst && impulse.column <= kPlaceLast) {
    voice.pan = static_cast<uint16_t>((impulse.column - kPlaceFirst) * 4);
    impulse.surround = false;
  }
  ImpulseColumnVolume(channel);
  ImpulseSlides(channel, voice);
  // The row's volumes as they now stand.
  ScreamOutput(voice, channel.pitch, channel.volume);
  ImpulsePitch(channel, voice);
  ImpulseWaves(channel, voice);
  ImpulseOutput(channel, voice);
}

// Tremolo, tremor, retrigger and panbrello, on every tick (the row's first too), counting on
// across rows: tremolo bends the volume by the wave times four times its depth, over 64; the
// tremor sounds x ticks and is silent for y (x + 1 and y + 1 with old effects); a retrigger starts
// the sample again every y ticks, changing the volume by x; the panbrello moves the place by the
// wave times its depth, over 16 of the tracker's 64 places.
void Sequencer::ImpulseWaves(Channel& channel, Voice& voice) {
  Channel::Impulse& impulse = channel.impulse;
  const int high = impulse.parameter >> 4;
  const int low = impulse.parameter & 0x0F;
  const bool old_effects = module_->rules.old_effects;
  const int place = voice.pan;
  impulse.pan_offset = 0;
  switch (impulse.effect) {
    case kTremolo:
      channel.tremolo_position = static_cast<uint8_t>(channel.tremolo_position + 4 * high);
      voice.volume = static_cast<uint8_t>(Clamp(
          voice.volume +
              ImpulseWave(channel.wave_control >> 4, channel.tremolo_position, impulse.random) *
                  low / 16,
          0, 64));
      break;
    case kTremor: {
      const int on = old_effects ? high + 1 : high > 0 ? high : 1;
      const int off = old_effects ? low + 1 : low > 0 ? low : 1;
      if (channel.tremor_ticks >= on) voice.volume = 0;
      channel.tremor_ticks = static_cast<uint8_t>((channel.tremor_ticks + 1) % (on + off));
      break;
    }
    case kRetrigger:
      if (low == 0) break;
      if (channel.retrigger_ticks > 1) {
        --channel.retrigger_ticks;
      } else if (voice.stream.running && channel.has_sample) {
        channel.retrigger_ticks = static_cast<uint8_t>(low);
        channel.volume = Clamp(RetriggerVolume(channel.volume, high), 0, 64);
        voice.volume = static_cast<uint8_t>(channel.volume);
        StartSample(module_->samples[channel.sample - 1], channel.sample, voice);
      }
      break;
    case kPanbrello: {
      impulse.panbrello_position = static_cast<uint8_t>(impulse.panbrello_position + high);
      const int moved =
          ImpulseWave(impulse.panbrello_wave, impulse.panbrello_position, impulse.random) * low /
          16 * (kPanRight / 64);
      impulse.pan_offset = static_cast<int16_t>(Clamp(place + moved, kPanLeft, kPanRight) - place);
      break;
    }
    default:
      break;
  }
  voice.pan = static_cast<uint16_t>(place + impulse.pan_offset);
}

// The S-commands Impulse Tracker plays its own way, taken out of Scream Tracker's: S5x chooses
// the panbrello's wave, S91 puts the channel in surround and S90 takes it out (S8x too), and SAx
// gives later offsets their high byte;
// S6x adds x ticks to the row (every one on the row counts); of the row delays (SEx) the first one
// counts, even SE0, which delays nothing; a pattern loop (SBx) played out leaves the channel's
// next loop starting on the row after it.
void Sequencer::ImpulseSpecial(Channel& channel, Cell& cell) {
  const int value = cell.parameter & 0x0F;
  switch (cell.parameter >> 4) {
    case 0x5:
      channel.impulse.panbrello_wave = static_cast<uint8_t>(value);
      break;
    case 0x8:
      channel.impulse.surround = false;
      return;
    case 0x9:
      if (value <= 1) channel.impulse.surround = value == 1;
      break;
    case 0xA:
      channel.impulse.high_offset = static_cast<uint8_t>(value);
      break;
    case 0x6:
      tick_delay_ += value;
      break;
    case 0xB:
      PatternLoop(channel, value);
      if (value != 0 && channel.loop_count == 0) channel.loop_row = static_cast<uint8_t>(row_ + 1);
      // Going back, the loop overrules a jump or break left of it (a jump right of it, the
      // loop).
      if (loop_jump_) position_jump_ = jump_to_order_ = false;
      break;
    case 0xE:
      if (delay_left_ == 0 && delay_rows_ == 0) delay_rows_ = value + 1;
      break;
    default:
      return;
  }
  cell.effect = 0;
}

// A note the row (or a delay's tick) reads: the frequency tone portamento aims at, or where no
// portamento slides to it, the frequency the note starts at, which leaves later portamentos no
// target until a note beside one gives them one.
void Sequencer::ImpulseAim(Channel& channel, const Cell& cell, bool portamento) {
  if (cell.note == 0 || cell.note >= kNoteFade || !channel.has_sample) return;
  Channel::Impulse& impulse = channel.impulse;
  const int32_t frequency = ImpulseNoteFrequency(cell.note, channel.middle_c);
  impulse.target = portamento ? frequency : 0;
  if (portamento) return;
  impulse.frequency = frequency;
  impulse.sample_vibrato_depth = 0;
  impulse.sample_vibrato_position = 0;
}

// The pitch effects of this tick, on the note's frequency, and the frequency the voice plays:
// fine slides once on the row's first tick (and on each repeat of a delayed row), slides, tone
// portamento and the volume column's slides on the others, vibrato and arpeggio around it.
void Sequencer::ImpulsePitch(Channel& channel, Voice& voice) {
  Channel::Impulse& impulse = channel.impulse;
  const bool linear = module_->rules.linear_frequencies;
  const uint8_t effect = impulse.effect;
  const uint8_t parameter = impulse.parameter;
  const int high = parameter >> 4;
  const int low = parameter & 0x0F;
  const bool first_tick = tick_ == 0;
  if (effect == kSpecial && high == 0xD && tick_ == low && low != 0) {
    ImpulseAim(channel, channel.delayed,
               IsPortamento(channel.delayed.effect) && voice.stream.running);
    ImpulseFilter(channel, voice, channel.delayed, channel.sample);
  }
  if (effect == kSlideDown || effect == kSlideUp) {
    // Exx and Fxx slide by 4 * xx on each tick but the first; EFx and FFx by 4 * x and EEx and
    // FEx by x, once, on it.
    const int sign = effect == kSlideUp ? 1 : -1;
    int units = 0;
    if (high == 0xF) {
      units = first_tick ? 4 * low : 0;
    } else if (high == 0xE) {
      units = first_tick ? low : 0;
    } else if (!first_tick) {
      units = 4 * parameter;
    }
    impulse.frequency = ImpulseSlide(impulse.frequency, sign * units, linear);
  }
  const int column = impulse.column;
  if (tick_ > impulse.column_start && column >= kPitchDown && column < kPlaceFirst) {
    impulse.frequency = ImpulseSlide(impulse.frequency,
                                     (column < kPitchUp ? -4 : 4) * impulse.column_slide, linear);
  }
  if (!first_tick && IsPortamento(effect) && impulse.target != 0) {
    const uint8_t speed =
        effect == kTonePortamento
            ? parameter
            : impulse.memory[MemoryOf(kTonePortamento, module_->rules.own_portamento_memory)];
    const bool up = impulse.frequency < impulse.target;
    const int32_t slid = ImpulseSlide(impulse.frequency, (up ? 4 : -4) * speed, linear);
    impulse.frequency = up == (slid < impulse.target) ? slid : impulse.target;
  }
  int32_t frequency = impulse.frequency;
  const bool old_effects = module_->rules.old_effects;
  const auto vibrate = [&](uint8_t setting, int scale) {
    channel.vibrato_position = static_cast<uint8_t>(channel.vibrato_position + 4 * (setting >> 4));
    const int bend = ImpulseWave(channel.wave_control, channel.vibrato_position, impulse.random) *
                     (setting & 0x0F) * scale / (old_effects ? 32 : 64);
    frequency = ImpulseSlide(frequency, bend, linear);
  };
  // H and K are four times as deep as U; old effects twice as deep again. The volume column's
  // vibrato vibrates on its own, as H, adding to the effect's: from the row's first tick, or
  // beside a note delay on the ticks after the delay's.
  if (IsVibrato(effect)) {
    vibrate(impulse.memory[kVibrato], effect == kFineVibrato ? 1 : 4);
  } else if (effect == kArpeggio && tick_ % 3 != 0) {
    frequency = ImpulseSlide(frequency, 64 * (tick_ % 3 == 1 ? high : low), true);
  }
  if (column >= kVibratoColumn && (tick_ > impulse.column_start || impulse.column_start == 0)) {
    vibrate(impulse.memory[kVibrato], 4);
  }
  const Sample& sample = module_->samples[channel.sample > 0 ? channel.sample - 1 : 0];
  if (sample.vibrato_speed != 0) {
    // The sample's own vibrato reaches its depth by its rate, in 256ths a tick.
    impulse.sample_vibrato_depth = static_cast<uint16_t>(
        std::min(impulse.sample_vibrato_depth + sample.vibrato_rate, sample.vibrato_depth << 8));
    impulse.sample_vibrato_position =
        static_cast<uint8_t>(impulse.sample_vibrato_position + sample.vibrato_speed);
    const int wave =
        ImpulseWave(sample.vibrato_wave, impulse.sample_vibrato_position, impulse.random);
    frequency = ImpulseSlide(
        frequency, wave * (impulse.sample_vibrato_depth >> 8) / kSampleVibratoScale, linear);
  }
  voice.frequency = static_cast<uint32_t>(frequency) << 8;
}

void Sequencer::ImpulseTick(Channel& channel, Voice& voice) {
  Channel::Impulse& impulse = channel.impulse;
  // Each repeat of a delayed row has a first tick of its own, which sets the global volume again.
  if (tick_ == 0 && impulse.effect == kGlobalVolume && impulse.parameter <= 128) {
    global_volume_ = impulse.parameter;
  }
  voice.pan = impulse.pan;
  ImpulseSlides(channel, voice);
  ScreamTick(channel, voice);
  // A repeat of a delayed row reads no volume column again.
  if (tick_ != 0) {
    ImpulseColumnVolume(channel);
    voice.volume = static_cast<uint8_t>(channel.volume);
  }
  ImpulsePitch(channel, voice);
  ImpulseWaves(channel, voice);
  ImpulseOutput(channel, voice);
}

// The volume column's volume slides: fine ones (a, b) once, on the tick its note is read, the
// others (c, d) on every tick after it.
void Sequencer::ImpulseColumnVolume(Channel& channel) {
  const Channel::Impulse& impulse = channel.impulse;
  const int column = impulse.column;
  if (column < kFineVolumeUp || column >= kPitchDown) return;
  if (column < kVolumeUp ? tick_ != impulse.column_start : tick_ <= impulse.column_start) return;
  const int value = impulse.column_memory;
  // a and c slide up, b and d down.
  const bool up = (column - kFineVolumeUp) / 10 % 2 == 0;
  channel.volume = Clamp(channel.volume + (up ? value : -value), 0, 64);
}

// The slides of the channel's volume, the song's global volume, the channel's place and the
// tempo.
void Sequencer::ImpulseSlides(Channel& channel, Voice& voice) {
  Channel::Impulse& impulse = channel.impulse;
  const uint8_t parameter = impulse.parameter;
  const bool first_tick = tick_ == 0;
  switch (impulse.effect) {
    case kChannelVolumeSlide:
      impulse.channel_volume = static_cast<uint8_t>(
          Clamp(impulse.channel_volume + SlideStep(parameter, first_tick), 0, 64));
      break;
    case kGlobalVolumeSlide:
      global_volume_ = Clamp(global_volume_ + SlideStep(parameter, first_tick), 0, 128);
      break;
    case kPanningSlide:
      // Left by the high nibble, right by the low one.
      voice.pan = static_cast<uint16_t>(
          Clamp(voice.pan - 4 * SlideStep(parameter, first_tick), kPanLeft, kPanRight));
      break;
    case kTempo:
      if (!first_tick && parameter < 0x20) {
        const int step = parameter & 0x0F;
        tempo_ = Clamp(tempo_ + (parameter < 0x10 ? -step : step), 32, 255);
      }
      break;
    default:
      break;
  }
}

}  // namespace velquor::music
