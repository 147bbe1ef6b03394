// Impulse Tracker's new-note actions. A note that still sounds when a new one starts on its
// channel is cut, as in every other tracker, or moved to a background voice where it sounds on,
// released or fading as its instrument (or S73..S76) says, following its curves and fade but
// no longer the channel's effects. A new note also replaces the channel's background notes of
// its own instrument that duplicate it (by key, sample or instrument) as that instrument says,
// and S70..S72 cut, release or fade all of them. When every background voice sounds, the
// quietest gives way.
#include "scream_letters.h"
#include "sequencer.h"

namespace velquor::music {
namespace {

enum Action : uint8_t { kCut, kContinue, kRelease, kFade };
enum DuplicateCheck : uint8_t { kNoCheck, kSameKey, kSameSample, kSameInstrument };

bool Sounds(const Voice& voice) {
  return voice.stream.running || voice.tail.running;
}

}  // namespace

void Sequencer::NoteAction(InstrumentNote& note, Voice& voice, int action) const {
  if (action == kCut) {
    voice.Stop();
    note.instrument = nullptr;
  } else if (action != kContinue) {
    ReleaseNote(note, voice, action == kRelease ? kNoteOff : kNoteFade);
  }
}

void Sequencer::NewNoteActions(Channel& channel, Voice& voice, const InstrumentNote& next) {
  const uint8_t index = static_cast<uint8_t>(&channel - channels_);
  const InstrumentNote& old = channel.impulse.note;
  // The voice has just started the new note; what it played before fades out as its tail.
  if (old.instrument != nullptr && old.action != kCut && voice.tail.running) {
    int slot = 0;
    for (int i = 0; i < kBackgroundVoices; ++i) {
      const Voice& candidate = voices_[kMaxChannels + i];
      if (!Sounds(candidate)) {
        slot = i;
        break;
      }
      if (candidate.volume < voices_[kMaxChannels + slot].volume) slot = i;
    }
    Voice& moved = voices_[kMaxChannels + slot];
    moved = Voice{};
    moved.stream = voice.tail;
    moved.step = voice.tail_step;
    moved.gains = voice.gains;
    moved.volume = voice.volume;
    moved.pan = voice.pan;
    moved.surround = voice.surround;
    moved.frequency = voice.frequency;
    moved.filter = voice.tail_filter;
    voice.tail.running = false;
    background_[slot] = old;
    background_channel_[slot] = index;
    NoteAction(background_[slot], moved, old.action);
  }
  const ImpulseInstrument& its = next.instrument->impulse;
  if (its.duplicate_check == kNoCheck) return;
  for (int i = 0; i < kBackgroundVoices; ++i) {
    InstrumentNote& note = background_[i];
    if (background_channel_[i] != index || note.instrument != next.instrument) continue;
    if (its.duplicate_check == kSameInstrument ||
        (its.duplicate_check == kSameKey && note.key == next.key) ||
        (its.duplicate_check == kSameSample && note.sample == next.sample)) {
      // Duplicate actions count cut, release, fade.
      NoteAction(note, voices_[kMaxChannels + i],
                 its.duplicate_action + (its.duplicate_action != 0));
    }
  }
}

// S70..S72 cut, release or fade the channel's background notes; S73..S76 set what a new note
// does to the one playing; S77..S7C pause and resume its volume, panning and pitch curves.
void Sequencer::PastNoteActions(Channel& channel, uint8_t command) {
  InstrumentNote& note = channel.impulse.note;
  if (command >= 7) {
    note.paused[(command - 7) / 2] = (command - 7) % 2 == 0;
  } else if (command >= 3) {
    note.action = static_cast<uint8_t>(command - 3);
  } else {
    const uint8_t index = static_cast<uint8_t>(&channel - channels_);
    for (int i = 0; i < kBackgroundVoices; ++i) {
      if (background_channel_[i] == index && background_[i].instrument != nullptr) {
        NoteAction(background_[i], voices_[kMaxChannels + i], command + (command != 0));
      }
    }
  }
}

void Sequencer::ImpulseBackground() {
  for (int i = 0; i < kBackgroundVoices; ++i) {
    Voice& voice = voices_[kMaxChannels + i];
    if (voice.stream.running && background_[i].instrument != nullptr) {
      PlayInstrument(background_[i], voice);
    }
  }
}

}  // namespace velquor::music
