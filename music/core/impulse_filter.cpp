// Impulse Tracker's resonant filter, driven from the pattern: Zxx runs a MIDI macro whose
// messages F0 F0 00 v and F0 F0 01 v set the channel's cutoff and resonance (SFx chooses which
// macro Z00..Z7F run), and the voice's filter follows. The tracker filters a note only while
// its cutoff is below full or its resonance above 0; once on, the filter stays on at full
// cutoff until a note starts without portamento at those settings (in sample mode, a slide to
// another sample starts a note here too).
#include "scream_letters.h"
#include "sequencer.h"

namespace velquor::music {
namespace {

using namespace scream;

constexpr uint32_t kMessage = 0xF0F0;  // the tracker's own message: F0 F0, what, value
constexpr uint8_t kSetCutoff = 0;
constexpr uint8_t kSetResonance = 1;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Sends a macro's text: pairs of hex digits are bytes and z is Zxx's parameter. The other
// letters stand for what a MIDI device would hear (note, volume, place); none reaches the
// filter, and a message they leave short is not sent.
void RunMacro(const char* text, uint8_t parameter, uint8_t& cutoff, uint8_t& resonance) {
  uint32_t window = 0;  // the last four bytes sent, the latest lowest
  int sent = 0;         // bytes since the last message
  int high = -1;        // the first digit of a byte under way
  for (; *text != 0; ++text) {
    const int digit = HexValue(*text);
    if (digit >= 0 && high < 0) {
      high = digit;
      continue;
    }
    if (digit >= 0) {
      window = window << 8 | static_cast<uint32_t>(high << 4 | digit);
      high = -1;
    } else if (*text == 'z') {
      window = window << 8 | parameter;
    } else {
      continue;
    }
    if (++sent < 4 || (window >> 16) != kMessage || (window & 0x80) != 0) continue;
    sent = 0;
    const uint8_t what = static_cast<uint8_t>(window >> 8);
    if (what == kSetCutoff) cutoff = window & 0x7F;
    if (what == kSetResonance) resonance = window & 0x7F;
  }
}

}  // namespace

void TakeInstrumentFilter(const Instrument& instrument, uint8_t& cutoff, uint8_t& resonance) {
  constexpr uint8_t kValue = kInstrumentSetsFilter - 1;
  if ((instrument.filter_cutoff & kInstrumentSetsFilter) != 0) {
    cutoff = instrument.filter_cutoff & kValue;
  }
  if ((instrument.filter_resonance & kInstrumentSetsFilter) != 0) {
    resonance = instrument.filter_resonance & kValue;
  }
}

void Sequencer::ImpulseFilter(Channel& channel, Voice& voice, const Cell& cell,
                              uint8_t previous_sample) {
  Channel::Filtering& filtering = channel.filtering;
  const uint8_t effect = channel.impulse.effect;
  const uint8_t parameter = channel.impulse.parameter;
  if (effect == kSpecial && (parameter >> 4) == 0xF) filtering.macro = parameter & 0x0F;
  // In sample mode, a note slid to with another sample counts as a new one.
  const bool portamento =
      (effect == kTonePortamento || effect == kPortamentoVolume) &&
      (module_->instruments || cell.sample == 0 || cell.sample == previous_sample);
  const bool note = cell.note != 0 && cell.note < kNoteFade && !portamento;
  // A note of an instrument that sets the filter starts with the instrument's settings, which
  // Zxx beside it then changes.
  const uint8_t instrument = channel.impulse.instrument_number;
  if (note && instrument != 0 && module_->instruments) {
    TakeInstrumentFilter(module_->instruments[instrument - 1], filtering.cutoff,
                         filtering.resonance);
  }
  const bool macro = effect == kMidiMacro && module_->macros;
  if (macro) {
    const MidiMacros& macros = *module_->macros;
    RunMacro(
        parameter < 0x80 ? macros.parametered[filtering.macro] : macros.fixed[parameter - 0x80],
        parameter, filtering.cutoff, filtering.resonance);
  }
  if ((macro || note) && !voice.filter.Steer(2 * filtering.cutoff, filtering.resonance) && note) {
    voice.filter.on = false;
  }
}

}  // namespace velquor::music
