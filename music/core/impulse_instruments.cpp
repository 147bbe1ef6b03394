// Impulse Tracker's instruments, as its notes play. A note goes through the keyboard of the
// channel's instrument (the last one named) to the key and sample it plays; starting, it takes
// the instrument's place, pulled by the key's distance from the instrument's centre, and a random
// variation of its volume and place, and starts the instrument's volume, panning and pitch curves
// over (unless a curve carries on from the instrument's last note). A released key lets the
// curves out of their sustain loops; a note fades out once it is told to, once the key is
// released with no volume curve or one that loops, and once its volume curve has run out; it is
// over once silent. The note's loudness is then its volume under the sample's, the instrument's,
// the channel's and the song's volumes, the volume curve and the fade.
#include "envelope.h"
#include "impulse_pitch.h"
#include "sequencer.h"

namespace velquor::music {
namespace {

constexpr int kFullFade = 32768;
// Steps of a 64th of a semitone per point of a pitch curve, half a semitone.
constexpr int kPitchStepsPerPoint = 32;

int Clamp(int value, int low, int high) {
  return value < low ? low : value > high ? high : value;
}

}  // namespace

void Sequencer::ImpulseKeys(Channel& channel, Cell& cell, bool playing, bool sliding) const {
  Channel::Impulse& impulse = channel.impulse;
  bool real_note = cell.note != 0 && cell.note <= kImpulseKeys;
  if (real_note) impulse.last_key = static_cast<uint8_t>(cell.note - 1);
  if (cell.note != 0) impulse.key_ended = !real_note;
  // A lone instrument number on a channel fallen silent plays the last key again, unless a cut or
  // release ended it.
  if (cell.note == 0 && cell.sample != 0 && !playing && !impulse.key_ended) {
    cell.note = static_cast<uint8_t>(impulse.last_key + 1);
    real_note = true;
  }
  if (module_->instrument_count > 0) {
    if (cell.sample != 0) impulse.instrument_number = cell.sample;
    const bool named = cell.sample != 0;
    cell.sample = 0;
    const int number = impulse.instrument_number;
    if (number != 0 && (real_note || cell.note == 0)) {
      const ImpulseInstrument& keys = module_->instruments[number - 1].impulse;
      const int key = real_note ? cell.note - 1 : impulse.last_key;
      const uint8_t sample = keys.sample_of_key[key];
      if (named) {
        cell.sample = sample;
      } else if (real_note && sample != 0 && !sliding) {
        // Without a number the key still picks the sample, which keeps the note's volume; a
        // portamento slides the sample playing.
        const Sample& picked = module_->samples[sample - 1];
        channel.sample = sample;
        channel.has_sample = picked.length > 0;
        channel.middle_c = picked.middle_c;
      }
      // A key the instrument has no sample for plays nothing.
      if (real_note) cell.note = sample == 0 ? 0 : static_cast<uint8_t>(keys.note_of_key[key] + 1);
    }
  }
  if (cell.note == 0 || cell.note > kImpulseKeys) return;
  impulse.key = static_cast<uint8_t>(cell.note - 1);
  // Impulse Tracker's C-5 is the note a sample's own speed names, Scream Tracker's C-4, whose
  // note numbers the pitch is reckoned in.
  cell.note = static_cast<uint8_t>(cell.note > 13 ? cell.note - 12 : 1);
}

void Sequencer::ImpulseNote(Channel& channel, Voice& voice, const Cell& cell, bool started) {
  Channel::Impulse& impulse = channel.impulse;
  InstrumentNote& note = impulse.note;
  if (cell.note >= kNoteFade) {
    // A cut note's curves are not carried on by the next.
    if (cell.note == kNoteCut) {
      note.instrument = nullptr;
    } else {
      ReleaseNote(note, voice, cell.note);
    }
    return;
  }
  const int number = impulse.instrument_number;
  const Instrument* instrument =
      started && number != 0 ? &module_->instruments[number - 1] : nullptr;
  // A note with a place of its instrument's or its sample's plays out of the channel's surround.
  if (started) impulse.placed = false;
  if (instrument != nullptr && instrument->impulse.sets_pan) {
    voice.pan = static_cast<uint16_t>(instrument->impulse.pan * 4);
    impulse.placed = true;
  }
  // A sample number brings the sample's own volume and place, even without a note.
  if (cell.sample != 0) {
    const Sample& sample = module_->samples[cell.sample - 1];
    impulse.sample_volume = sample.global_volume;
    if (sample.sets_panning) {
      voice.pan = static_cast<uint16_t>(sample.panning * kPanRight / 255);
      impulse.placed = true;
    }
  }
  if (!started) {
    // An instrument named beside a portamento brings its own new-note action.
    if (cell.sample != 0 && number != 0) {
      note.action = module_->instruments[number - 1].impulse.new_note_action;
    }
    return;
  }
  InstrumentNote next;
  next.instrument = instrument;
  next.sample = channel.sample;
  next.key = impulse.key;
  if (instrument != nullptr) {
    const ImpulseInstrument& its = instrument->impulse;
    const Envelope* curves[3] = {&instrument->volume, &instrument->panning, &its.pitch};
    for (int i = 0; i < 3; ++i) {
      const bool carried = curves[i]->carry && instrument == note.instrument;
      next.envelope_ticks[i] = carried ? note.envelope_ticks[i] : kEnvelopeUnstarted;
    }
    next.fade = kFullFade;
    next.action = its.new_note_action;
    voice.pan = static_cast<uint16_t>(
        Clamp(voice.pan + (impulse.key - its.pitch_pan_centre) * its.pitch_pan_separation / 2,
              kPanLeft, kPanRight));
    next.swing_volume = static_cast<int8_t>(Swing(its.random_volume));
    next.swing_pan = static_cast<int8_t>(Swing(its.random_pan));
    NewNoteActions(channel, voice, next);
  }
  note = next;
}

// Releases the key of a note (kNoteOff) or fades it (kNoteFade). A sample held in its sustain
// loop plays on out of it, into its own loop.
void Sequencer::ReleaseNote(InstrumentNote& note, Voice& voice, uint8_t how) const {
  if (how == kNoteOff) {
    note.released = true;
    if (note.sample != 0) {
      ReleaseSustainLoop(module_->samples[note.sample - 1], note.sample, voice.stream);
    }
  }
  const Instrument* instrument = note.instrument;
  if (instrument != nullptr &&
      (how == kNoteFade || !instrument->volume.on || instrument->volume.loops)) {
    note.fading = true;
  }
}

// A random whole number from -range to range, from a generator seeded the same on every play.
int Sequencer::Swing(int range) {
  swing_seed_ = swing_seed_ * 1103515245u + 12345u;
  return static_cast<int>((swing_seed_ >> 16) % static_cast<uint32_t>(2 * range + 1)) - range;
}

// The voice's loudness, place and pitch this tick (the song's global volume weighs it once every
// channel has played the tick). The channel keeps its place without the panbrello's swing.
void Sequencer::ImpulseOutput(Channel& channel, Voice& voice) {
  Channel::Impulse& impulse = channel.impulse;
  InstrumentNote& note = impulse.note;
  impulse.pan = static_cast<uint16_t>(voice.pan - impulse.pan_offset);
  note.loudness = voice.volume * impulse.sample_volume * impulse.channel_volume;
  note.pan = voice.pan;
  note.frequency = voice.frequency;
  note.cutoff = channel.filtering.cutoff;
  note.resonance = channel.filtering.resonance;
  voice.surround = impulse.surround && !impulse.placed;
  PlayInstrument(note, voice);
}

// A note through its instrument: the curves (each moved on a tick unless paused), the fade and
// the instrument's volume and variation.
void Sequencer::PlayInstrument(InstrumentNote& note, Voice& voice) const {
  int64_t loudness = note.loudness;
  int pan = note.pan;
  voice.frequency = note.frequency;
  const Instrument* instrument = note.instrument;
  if (instrument != nullptr) {
    const ImpulseInstrument& its = instrument->impulse;
    const Envelope* curves[3] = {&instrument->volume, &instrument->panning, &its.pitch};
    int values[3] = {64, 32, 32 * kPitchStepsPerPoint};
    for (int i = 0; i < 3; ++i) {
      if (!curves[i]->on) continue;
      // A paused curve holds where it is; one paused before its first tick waits to start.
      if (!note.paused[i]) {
        AdvanceEnvelope(*curves[i], note.curves_released, note.envelope_ticks[i]);
      }
      if (note.envelope_ticks[i] == kEnvelopeUnstarted) continue;
      values[i] =
          EnvelopeValue(*curves[i], note.envelope_ticks[i], i == 2 ? kPitchStepsPerPoint : 1);
    }
    bool ended_silent = false;
    if (curves[0]->on && !note.paused[0] &&
        EnvelopeEnded(*curves[0], note.curves_released, note.envelope_ticks[0])) {
      note.fading = true;
      ended_silent = values[0] == 0;
    }
    note.curves_released = note.released;
    pan = EnvelopedPan(pan, values[1] - 32);
    if (its.filter_curve) {
      // The curve scales the cutoff, from none at 0 to all of it at its top (where full cutoff
      // without resonance leaves the filter as it was), in half steps.
      if (curves[2]->on && note.envelope_ticks[2] != kEnvelopeUnstarted) {
        voice.filter.Steer(note.cutoff * values[2] / (32 * kPitchStepsPerPoint), note.resonance);
      }
    } else if (values[2] != 32 * kPitchStepsPerPoint) {
      const int32_t bent = ImpulseSlide(static_cast<int32_t>(voice.frequency >> 8),
                                        values[2] - 32 * kPitchStepsPerPoint, true);
      voice.frequency = static_cast<uint32_t>(bent) << 8;
    }
    if (note.fading) note.fade = Clamp(note.fade - instrument->fadeout, 0, kFullFade);
    // A note faded out, or whose volume curve has ended at silence, is over: nothing carries it
    // on.
    if (note.fade == 0 || ended_silent) {
      voice.Stop();
      note.instrument = nullptr;
    }
    loudness = loudness * values[0] / 64 * note.fade / kFullFade * its.global_volume *
               (100 + note.swing_volume) / (128 * 100);
    pan += note.swing_pan * 4;
  }
  voice.volume = static_cast<uint8_t>(Clamp(static_cast<int>(loudness / (64 * 64)), 0, 64));
  voice.pan = static_cast<uint16_t>(Clamp(pan, kPanLeft, kPanRight));
}

}  // namespace velquor::music
