// FastTracker 2's effects, on the sequencer's channels. A cell names an instrument, whose map
// picks the sample for the note; the instrument number (not the note) brings back the sample's
// volume and place and starts the envelopes, the fade and the vibrato again, and a released key
// (note off or Kxx) lets the volume envelope pass its sustain point and fades the note out.
// Effects are 0-9, then letters from A = 10; each slide keeps its own last parameter, and the
// volume column adds its own volume, slides, vibrato, panning and tone portamento. Pitch is a
// period on the module's table (fast_pitch.h), slid four steps per unit as the tracker did.
#include <algorithm>

#include "envelope.h"
#include "fast_pitch.h"
#include "period_table.h"
#include "sequencer.h"

namespace velquor::music {
namespace {

enum FastEffect : uint8_t {
  kArpeggio = 0x0,
  kPortaUp = 0x1,
  kPortaDown = 0x2,
  kTonePortamento = 0x3,
  kVibrato = 0x4,
  kPortamentoVolume = 0x5,
  kVibratoVolume = 0x6,
  kTremolo = 0x7,
  kPanning = 0x8,
  kOffset = 0x9,
  kVolumeSlide = 0xA,
  kJump = 0xB,
  kVolume = 0xC,
  kBreak = 0xD,
  kExtended = 0xE,
  kSpeed = 0xF,
  kGlobalVolume = 16,       // G
  kGlobalVolumeSlide = 17,  // H
  kKeyOff = 20,             // K
  kEnvelopePosition = 21,   // L
  kPanningSlide = 25,       // P
  kMultiRetrigger = 27,     // R
  kTremor = 29,             // T
  kExtraFine = 33,          // X
};

// Tone portamento's directions: none, towards a lower pitch (a larger period) or a higher one.
enum PortaDirection : uint8_t { kPortaStill, kPortaToLower, kPortaToHigher };

constexpr int kFullFade = 32768;
constexpr int kHighestNote = 118;  // B-9

int Clamp(int value, int low, int high) {
  return value < low ? low : value > high ? high : value;
}

// Slides by x up when x is set, else by y down, within 0..64 (or a pan's 0..255).
int Slide(int value, uint8_t parameter, int high) {
  return Clamp((parameter >> 4) != 0 ? value + (parameter >> 4) : value - (parameter & 0x0F), 0,
               high);
}

// The auto-vibrato's wave, -64..64, at a position of 0..255.
int AutoVibratoWave(int type, uint8_t position) {
  switch (type) {
    case 1:
      return position < 128 ? 64 : -64;
    case 2:
      return ((position >> 1) + 64) % 128 - 64;
    case 3:
      return 64 - ((position >> 1) + 64) % 128;
    default: {
      const int value = kVibratoSine[(position >> 2) & 0x1F] / 4;
      return position < 128 ? value : -value;
    }
  }
}

// The vibrato's bend of the period at a position of its wave.
int VibratoOffset(uint8_t wave_control, uint8_t position, uint8_t depth) {
  const int bend = WaveValue(wave_control, position, position) * depth >> 5;
  return position < 128 ? bend : -bend;
}

// Sets a channel's volume and the output's with it, which a tremor or tremolo may have left
// elsewhere.
template <typename FastChannel>
void SetVolume(FastChannel& channel, int volume) {
  channel.volume = volume;
  channel.fast.held_volume = -1;
}

bool IsVibrato(uint8_t effect) {
  return effect == kVibrato || effect == kVibratoVolume;
}

}  // namespace

void Sequencer::FastRow(Channel& channel, Voice& voice, int index) {
  const Cell cell = module_->CellAt(order_, row_, index);
  if (IsVibrato(channel.command >> 8) && !IsVibrato(cell.effect)) channel.fast.vibrato_offset = 0;
  channel.command = static_cast<uint16_t>((cell.effect << 8) | cell.parameter);
  channel.fast.volume_column = cell.volume;
  const bool delayed =
      cell.effect == kExtended && (cell.parameter >> 4) == 0xD && (cell.parameter & 0x0F) != 0;
  if (delayed) {
    channel.delayed = cell;
  } else {
    FastNote(channel, voice, cell);
    FastVolumeColumn(channel, true);
  }
  FastRowEffect(channel, voice);
  // The effect column's vibrato bends the row's first tick too, where its wave stands.
  if (IsVibrato(cell.effect)) {
    channel.fast.vibrato_offset =
        VibratoOffset(channel.wave_control, channel.vibrato_position, channel.fast.vibrato_depth);
  }
  FastOutput(channel, voice, channel.pitch + channel.fast.vibrato_offset);
}

void Sequencer::FastNote(Channel& channel, Voice& voice, const Cell& cell) {
  Channel::Fast& fast = channel.fast;
  const uint8_t effect = channel.command >> 8;
  if (cell.sample != 0) fast.instrument_number = cell.sample;
  // Beside E90 the cell's note plays as it is, whatever the other columns say.
  const bool retrigger = channel.command == (kExtended << 8 | 0x90);
  // A note delay's note starts at its tick as a plain note, whatever portamento is beside it.
  const bool portamento =
      !retrigger && tick_ == 0 &&
      (effect == kTonePortamento || effect == kPortamentoVolume || (cell.volume >> 4) == 0xF);
  // K00 releases the key on the row's first tick, and the tracker then reads no note beside it.
  const bool key_off =
      cell.note == kNoteOff || (!retrigger && !portamento && channel.command == (kKeyOff << 8));
  if (key_off) {
    FastKeyOff(channel);
  } else if (portamento) {
    // A tone portamento's note only aims the slide: it never starts a sample, even where none
    // plays.
    const int note =
        fast.sample == nullptr || cell.note == 0 ? -1 : cell.note - 1 + fast.sample->relative_note;
    if (note >= 0 && note <= kHighestNote) {
      channel.pitch_target =
          FastNotePeriod(note, fast.fine_tune, module_->rules.linear_frequencies);
      fast.porta_direction = channel.pitch_target > channel.pitch   ? kPortaToLower
                             : channel.pitch_target < channel.pitch ? kPortaToHigher
                                                                    : kPortaStill;
    }
  } else if (cell.note != 0) {
    FastTrigger(channel, voice, cell.note - 1);
  }
  // The instrument number brings back the volume and place of the sample that played last, or,
  // before any has played, full volume in the middle.
  const bool named = cell.sample != 0;
  if (named) {
    SetVolume(channel, fast.sample == nullptr ? 64 : fast.sample->volume);
    fast.pan = fast.sample == nullptr ? 128 : fast.sample->panning;
  }
  // Unless it came with a released key, the instrument number (and a note delay's tick, with or
  // without one) starts over what follows the note: envelopes, fade and vibrato.
  if (fast.sample == nullptr || key_off || (!named && tick_ == 0)) return;
  fast.key_off = fast.fading = fast.panning_held = false;
  fast.fadeout = kFullFade;
  fast.volume_tick = fast.panning_tick = 0;
  fast.auto_vibrato_position = 0;
  const Instrument* instrument = fast.instrument;
  fast.auto_vibrato_depth = instrument == nullptr || instrument->vibrato_sweep != 0
                                ? 0
                                : static_cast<uint16_t>(instrument->vibrato_depth << 8);
  // The tremor and the retrigger count start over: the tremor's next tick begins its sounding
  // phase.
  fast.tremor_on = false;
  channel.tremor_ticks = 0;
  channel.retrigger_ticks = 0;
}

// A released key lets the volume envelope go on past its sustain point and starts the fade;
// without a volume envelope it silences the note at once, and a release the note delay brought
// does not fade.
void Sequencer::FastKeyOff(Channel& channel) {
  Channel::Fast& fast = channel.fast;
  const bool enveloped = fast.instrument != nullptr && fast.instrument->volume.on;
  fast.key_off = true;
  fast.fading = enveloped || tick_ == 0;
  if (!enveloped) SetVolume(channel, 0);
}

void Sequencer::FastTrigger(Channel& channel, Voice& voice, int note) {
  Channel::Fast& fast = channel.fast;
  const int number = fast.instrument_number;
  if (number < 1 || number > module_->instrument_count) {
    voice.Stop();
    return;
  }
  channel.note = static_cast<uint8_t>(note + 1);
  const Instrument& instrument = module_->instruments[number - 1];
  const uint8_t index = instrument.sample_of_note[note];
  if (index >= kInstrumentSamples) {
    voice.Stop();
    return;
  }
  const Sample& sample = instrument.samples[index];
  const int real_note = note + sample.relative_note;
  // Notes the tracker cannot play are not played.
  if (real_note < 0 || real_note > kHighestNote) return;
  fast.instrument = &instrument;
  fast.sample = &sample;
  // E5x beside the note sets its finetune, which the portamento and arpeggio that follow keep.
  fast.fine_tune = (channel.command & 0xFFF0) == (kExtended << 8 | 0x50)
                       ? ((channel.command & 0x0F) - 8) * 16
                       : sample.fine_tune;
  channel.pitch = FastNotePeriod(real_note, fast.fine_tune, module_->rules.linear_frequencies);
  fast.vibrato_offset = 0;
  StartSample(sample, 0, voice);
  if ((channel.command >> 8) == kOffset) StartAtOffset(channel, voice);
  if ((channel.wave_control & 0x04) == 0) channel.vibrato_position = 0;
  if ((channel.wave_control & 0x40) == 0) channel.tremolo_position = 0;
}

void Sequencer::FastVolumeColumn(Channel& channel, bool first_tick) {
  Channel::Fast& fast = channel.fast;
  const int value = fast.volume_column & 0x0F;
  switch (fast.volume_column >> 4) {
    case 0x1:
    case 0x2:
    case 0x3:
    case 0x4:
    case 0x5:
      if (first_tick) SetVolume(channel, Clamp(fast.volume_column - 0x10, 0, 64));
      return;
    case 0x6:
      if (!first_tick) SetVolume(channel, Clamp(channel.volume - value, 0, 64));
      return;
    case 0x7:
      if (!first_tick) SetVolume(channel, Clamp(channel.volume + value, 0, 64));
      return;
    case 0x8:
      if (first_tick) SetVolume(channel, Clamp(channel.volume - value, 0, 64));
      return;
    case 0x9:
      if (first_tick) SetVolume(channel, Clamp(channel.volume + value, 0, 64));
      return;
    case 0xA:
      if (first_tick) fast.vibrato_speed = static_cast<uint8_t>(value << 2);
      return;
    case 0xB:
      if (first_tick && value != 0) fast.vibrato_depth = static_cast<uint8_t>(value);
      return;
    case 0xC:
      if (first_tick) fast.pan = value << 4;
      return;
    case 0xD:
      if (!first_tick) fast.pan = Clamp(fast.pan - value, 0, 255);
      return;
    case 0xE:
      if (!first_tick) fast.pan = Clamp(fast.pan + value, 0, 255);
      return;
    case 0xF:
      if (first_tick && value != 0) channel.porta_speed = static_cast<uint8_t>(value << 4);
      return;
    default:
      return;
  }
}

// The effects' work on a row's first tick: memories, settings, the song's course and the fine
// slides.
void Sequencer::FastRowEffect(Channel& channel, Voice& voice) {
  Channel::Fast& fast = channel.fast;
  const uint8_t parameter = channel.command & 0xFF;
  const int high = parameter >> 4;
  const int low = parameter & 0x0F;
  switch (channel.command >> 8) {
    case kPortaUp:
      if (parameter != 0) fast.porta_up = parameter;
      return;
    case kPortaDown:
      if (parameter != 0) fast.porta_down = parameter;
      return;
    case kTonePortamento:
      // Beside the volume column's portamento the parameter is not read: the column's speed
      // serves both.
      if (parameter != 0 && (fast.volume_column >> 4) != 0xF) channel.porta_speed = parameter;
      return;
    case kVibrato:
      if (high != 0) fast.vibrato_speed = static_cast<uint8_t>(high << 2);
      if (low != 0) fast.vibrato_depth = static_cast<uint8_t>(low);
      return;
    case kPortamentoVolume:
    case kVibratoVolume:
    case kVolumeSlide:
      if (parameter != 0) fast.volume_slide = parameter;
      return;
    case kTremolo:
      if (high != 0) fast.tremolo_speed = static_cast<uint8_t>(high << 2);
      if (low != 0) fast.tremolo_depth = static_cast<uint8_t>(low);
      return;
    case kPanning:
      fast.pan = parameter;
      return;
    case kJump:
      jump_order_ = parameter - 1;
      jump_to_order_ = true;
      break_row_ = 0;
      position_jump_ = true;
      return;
    case kVolume:
      SetVolume(channel, parameter > 64 ? 64 : parameter);
      return;
    case kBreak:
      break_row_ = high * 10 + low;
      position_jump_ = true;
      return;
    case kSpeed:
      if (parameter == 0) return;
      if (parameter < 32) {
        speed_ = parameter;
      } else {
        tempo_ = parameter;
      }
      return;
    case kGlobalVolume:
      global_volume_ = parameter > 64 ? 64 : parameter;
      return;
    case kGlobalVolumeSlide:
      if (parameter != 0) fast.global_slide = parameter;
      return;
    case kEnvelopePosition:
      // The tracker moves the panning envelope too only where the volume envelope has a sustain
      // point.
      fast.volume_tick = parameter;
      if (fast.instrument != nullptr && fast.instrument->volume.sustained) {
        fast.panning_tick = parameter;
      }
      return;
    case kPanningSlide:
      if (parameter != 0) fast.pan_slide = parameter;
      return;
    case kMultiRetrigger:
      if (high != 0) fast.retrigger = static_cast<uint8_t>((high << 4) | (fast.retrigger & 0x0F));
      if (low != 0) fast.retrigger = static_cast<uint8_t>((fast.retrigger & 0xF0) | low);
      // The row's first tick counts too, unless the volume column holds anything.
      if (fast.volume_column == 0) FastMultiRetrigger(channel, voice);
      return;
    case kTremor:
      if (parameter != 0) fast.tremor = parameter;
      return;
    case kExtraFine:
      if (high == 1) {
        if (low != 0) fast.extra_fine_up = static_cast<uint8_t>(low);
        channel.pitch =
            Clamp(channel.pitch - fast.extra_fine_up, kFastLowestPeriod, kFastHighestPeriod);
      } else if (high == 2) {
        if (low != 0) fast.extra_fine_down = static_cast<uint8_t>(low);
        channel.pitch =
            Clamp(channel.pitch + fast.extra_fine_down, kFastLowestPeriod, kFastHighestPeriod);
      } else if (high == 6 && module_->rules.modplug_written) {
        // ModPlug's fine row delay, which FT2 never had, as that tracker's songs were heard:
        // every channel's adds its ticks to the row.
        tick_delay_ += low;
      }
      return;
    case kExtended:
      break;
    default:
      return;
  }
  switch (high) {
    case 0x1:
      if (low != 0) fast.fine_up = static_cast<uint8_t>(low);
      channel.pitch =
          Clamp(channel.pitch - 4 * fast.fine_up, kFastLowestPeriod, kFastHighestPeriod);
      return;
    case 0x2:
      if (low != 0) fast.fine_down = static_cast<uint8_t>(low);
      channel.pitch =
          Clamp(channel.pitch + 4 * fast.fine_down, kFastLowestPeriod, kFastHighestPeriod);
      return;
    case 0x3:
      channel.glissando = static_cast<uint8_t>(low);
      return;
    case 0x4:
      channel.wave_control = static_cast<uint8_t>((channel.wave_control & 0xF0) | low);
      return;
    case 0x6:
      PatternLoop(channel, low);
      return;
    case 0x7:
      channel.wave_control = static_cast<uint8_t>((low << 4) | (channel.wave_control & 0x0F));
      return;
    case 0x9:
      // E90 keeps no memory: it starts the sample again on the row's first tick.
      if (low == 0 && fast.sample != nullptr) StartSample(*fast.sample, 0, voice);
      return;
    case 0xA:
      if (low != 0) fast.fine_volume_up = static_cast<uint8_t>(low);
      SetVolume(channel, Clamp(channel.volume + fast.fine_volume_up, 0, 64));
      return;
    case 0xB:
      if (low != 0) fast.fine_volume_down = static_cast<uint8_t>(low);
      SetVolume(channel, Clamp(channel.volume - fast.fine_volume_down, 0, 64));
      return;
    case 0xC:
      if (low == 0) SetVolume(channel, 0);
      return;
    case 0xE:
      // The rightmost channel's row delay is the row's, even EE0, which asks for none.
      if (delay_left_ == 0) delay_rows_ = low + 1;
      return;
    default:
      return;
  }
}

void Sequencer::FastTick(Channel& channel, Voice& voice) {
  Channel::Fast& fast = channel.fast;
  const uint8_t parameter = channel.command & 0xFF;
  const int high = parameter >> 4;
  const int low = parameter & 0x0F;
  FastVolumeColumn(channel, false);
  const bool linear = module_->rules.linear_frequencies;
  int32_t pitch = channel.pitch + fast.vibrato_offset;
  bool vibrato = (fast.volume_column >> 4) == 0xB;
  int tone_portamentos = (fast.volume_column >> 4) == 0xF;
  const uint8_t effect = channel.command >> 8;
  switch (effect) {
    case kArpeggio: {
      // The tracker counts a row's ticks down from the speed and looks the step up in a table
      // of sixteen; past it, a count reads the vibrato's sine that follows the table in memory,
      // whose values (0, then all above 1) give the base note and then the second note.
      const int count = speed_ - tick_;
      const int step = count < 16 ? count % 3 : count == 16 ? 0 : 2;
      if (parameter != 0 && step != 0) {
        pitch = FastArpeggioPeriod(channel.pitch, step == 1 ? high : low, fast.fine_tune, linear);
        fast.vibrato_offset = 0;
      }
      break;
    }
    case kPortaUp:
      channel.pitch =
          Clamp(channel.pitch - 4 * fast.porta_up, kFastLowestPeriod, kFastHighestPeriod);
      fast.vibrato_offset = 0;
      pitch = channel.pitch;
      break;
    case kPortaDown:
      channel.pitch =
          Clamp(channel.pitch + 4 * fast.porta_down, kFastLowestPeriod, kFastHighestPeriod);
      fast.vibrato_offset = 0;
      pitch = channel.pitch;
      break;
    case kTonePortamento:
      ++tone_portamentos;
      break;
    case kVibrato:
      vibrato = true;
      break;
    case kPortamentoVolume:
      ++tone_portamentos;
      SetVolume(channel, Slide(channel.volume, fast.volume_slide, 64));
      break;
    case kVibratoVolume:
      vibrato = true;
      SetVolume(channel, Slide(channel.volume, fast.volume_slide, 64));
      break;
    case kTremolo: {
      // The tremolo's ramp follows the vibrato's position, as on ProTracker.
      const int depth =
          WaveValue(channel.wave_control >> 4, channel.tremolo_position, channel.vibrato_position) *
              fast.tremolo_depth >>
          6;
      fast.held_volume =
          Clamp(channel.volume + (channel.tremolo_position < 128 ? depth : -depth), 0, 64);
      channel.tremolo_position =
          static_cast<uint8_t>(channel.tremolo_position + fast.tremolo_speed);
      break;
    }
    case kVolumeSlide:
      SetVolume(channel, Slide(channel.volume, fast.volume_slide, 64));
      break;
    case kGlobalVolumeSlide:
      global_volume_ = Slide(global_volume_, fast.global_slide, 64);
      break;
    case kKeyOff:
      if (tick_ == parameter) FastKeyOff(channel);
      break;
    case kPanningSlide:
      fast.pan = Slide(fast.pan, fast.pan_slide, 255);
      break;
    case kMultiRetrigger:
      FastMultiRetrigger(channel, voice);
      break;
    case kTremor:
      // The phase's ticks count down, and only a phase that has run out reads the parameter
      // again, for the next phase's length.
      if (channel.tremor_ticks == 0) {
        fast.tremor_on = !fast.tremor_on;
        channel.tremor_ticks =
            static_cast<uint8_t>((fast.tremor_on ? fast.tremor >> 4 : fast.tremor & 0x0F) + 1);
      }
      --channel.tremor_ticks;
      fast.held_volume = fast.tremor_on ? -1 : 0;
      break;
    case kExtended:
      if (high == 0x9 && low != 0 && tick_ % low == 0 && fast.sample != nullptr) {
        StartSample(*fast.sample, 0, voice);
      } else if (high == 0xC && tick_ == low) {
        SetVolume(channel, 0);
      } else if (high == 0xD && tick_ == low) {
        // A delay without a note plays the last one again, as if it stood beside the delay.
        Cell delayed = channel.delayed;
        if (delayed.note == 0) delayed.note = channel.note;
        FastNote(channel, voice, delayed);
        FastColumnVolumeOrPlace(channel);
        pitch = channel.pitch + fast.vibrato_offset;
        // The portamento beside the delay rests on the delay's tick.
        tone_portamentos = 0;
      }
      break;
    default:
      break;
  }
  // A portamento in both columns slides twice a tick.
  for (int pass = 0; pass < tone_portamentos && fast.porta_direction != kPortaStill; ++pass) {
    // The slide keeps the direction it was given, and once it reaches the target from below it
    // turns to the other: a later slide that finds itself past the target stops there at once.
    const int step = channel.porta_speed * 4;
    if (fast.porta_direction == kPortaToLower) {
      channel.pitch = std::min(channel.pitch + step, channel.pitch_target);
    } else if (channel.pitch - step <= channel.pitch_target) {
      channel.pitch = channel.pitch_target;
      fast.porta_direction = kPortaToLower;
    } else {
      channel.pitch -= step;
    }
    fast.vibrato_offset = 0;
    // Glissando: the slide is heard in the nearest whole notes of the note's finetune.
    pitch = channel.glissando == 0 ? channel.pitch
                                   : FastArpeggioPeriod(channel.pitch, 0, fast.fine_tune, linear);
  }
  // A vibrato in both columns runs twice a tick: its wave moves on at double speed.
  const int vibratos = vibrato + (vibrato && (fast.volume_column >> 4) == 0xB &&
                                  (effect == kVibrato || effect == kVibratoVolume));
  for (int pass = 0; pass < vibratos; ++pass) {
    fast.vibrato_offset =
        VibratoOffset(channel.wave_control, channel.vibrato_position, fast.vibrato_depth);
    pitch = channel.pitch + fast.vibrato_offset;
    channel.vibrato_position = static_cast<uint8_t>(channel.vibrato_position + fast.vibrato_speed);
  }
  FastOutput(channel, voice, pitch);
}

// Rxy: every y ticks the note starts again, its volume changed by x, and the volume column's
// volume or place, if it holds one, set again.
void Sequencer::FastMultiRetrigger(Channel& channel, Voice& voice) {
  Channel::Fast& fast = channel.fast;
  if ((fast.retrigger & 0x0F) == 0 || ++channel.retrigger_ticks < (fast.retrigger & 0x0F)) return;
  channel.retrigger_ticks = 0;
  const int change = fast.retrigger >> 4;
  const int volume = channel.volume;
  // The tracker's two thirds are eleven sixteenths.
  SetVolume(channel, Clamp(change == 6 ? (volume >> 1) + (volume >> 3) + (volume >> 4)
                                       : RetriggerVolume(volume, change),
                           0, 64));
  FastColumnVolumeOrPlace(channel);
  if (fast.sample != nullptr) StartSample(*fast.sample, 0, voice);
}

// What a note's restart (a retrigger or a note delay) takes of the volume column: a volume or a
// place, and none of its other commands.
void Sequencer::FastColumnVolumeOrPlace(Channel& channel) {
  const int column = channel.fast.volume_column >> 4;
  if ((column >= 0x1 && column <= 0x5) || column == 0xC) FastVolumeColumn(channel, true);
}

// What the voice plays this tick: the channel's volume through the instrument's envelope and
// fade and the song's global volume, its place moved by the panning envelope, and its pitch
// bent by the instrument's vibrato.
void Sequencer::FastOutput(Channel& channel, Voice& voice, int32_t pitch) {
  Channel::Fast& fast = channel.fast;
  const Instrument* instrument = fast.instrument;
  int envelope = 64;
  int fade = kFullFade;
  int pan = fast.pan;
  if (instrument != nullptr) {
    if (instrument->volume.on) {
      envelope = EnvelopeValue(instrument->volume, fast.volume_tick);
      AdvanceEnvelope(instrument->volume, fast.key_off, fast.volume_tick);
    }
    // Without a volume envelope the released key silenced the note, but the fade still runs
    // under any volume set again later.
    if (fast.fading && (instrument->volume.on || !module_->rules.modplug_written)) {
      fast.fadeout = Clamp(fast.fadeout - instrument->fadeout, 0, kFullFade);
      fade = fast.fadeout;
    }
    if (instrument->panning.on) {
      const Envelope& panning = instrument->panning;
      const int place = EnvelopeValue(panning, fast.panning_tick) - 32;
      // The tracker never lets go of a panning envelope that reached its sustain point while the
      // key was down: its release moved only the volume envelope's cursor on.
      fast.panning_held |=
          !fast.key_off && panning.sustained && fast.panning_tick == panning.ticks[panning.sustain];
      AdvanceEnvelope(panning, fast.key_off && !fast.panning_held, fast.panning_tick);
      pan = EnvelopedPan(pan, place);
    }
    if (instrument->vibrato_depth != 0) {
      const uint16_t full = static_cast<uint16_t>(instrument->vibrato_depth << 8);
      if (!fast.key_off && fast.auto_vibrato_depth < full) {
        fast.auto_vibrato_depth = static_cast<uint16_t>(
            fast.auto_vibrato_depth +
            full / (instrument->vibrato_sweep == 0 ? 1 : instrument->vibrato_sweep));
        if (fast.auto_vibrato_depth > full) fast.auto_vibrato_depth = full;
      }
      pitch += AutoVibratoWave(instrument->vibrato_type, fast.auto_vibrato_position) *
                   fast.auto_vibrato_depth >>
               14;
      fast.auto_vibrato_position =
          static_cast<uint8_t>(fast.auto_vibrato_position + instrument->vibrato_rate);
    }
  }
  // A tremor or a tremolo holds the output's volume where it left it until a volume is set.
  const int volume = fast.held_volume < 0 ? channel.volume : fast.held_volume;
  const int64_t loudness =
      int64_t{Clamp(volume, 0, 64)} * envelope * fade / kFullFade * global_volume_ / (64 * 64);
  voice.volume = static_cast<uint8_t>(loudness);
  // FastTracker 2 places its 256 positions on the square-root law as they are: 255 is not
  // quite hard right.
  voice.pan = static_cast<uint16_t>(Clamp(pan, 0, 255));
  voice.frequency = FastFrequency(Clamp(pitch, kFastLowestPeriod, kFastHighestPeriod),
                                  module_->rules.linear_frequencies);
}

}  // namespace velquor::music
