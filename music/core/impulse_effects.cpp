// Impulse Tracker's effects, on the sequencer's channels. Its letters are Scream Tracker's, and
// where it plays them alike they run through scream_effects.cpp; what differs is here, before
// and after: each effect keeps a memory of its own (a few share one, as the tracker shares them),
// the volume column holds slides, pitch slides, panning, tone portamento and vibrato besides a
// volume, breaks name their row directly, and a note's loudness is its volume under the sample's
// own volume, the channel's volume (Mxx, Nxy) and the song's global volume (0..128: Vxx, Wxy).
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

}  // namespace

void Sequencer::ImpulseRow(Channel& channel, Voice& voice, int index) {
  Cell cell = module_->CellAt(order_, row_, index);
  Channel::Impulse& impulse = channel.impulse;
  voice.pan = impulse.pan;
  ImpulseKeys(channel, cell);
  const int column = cell.volume - 1;
  cell.volume = column >= 0 && column <= 64 ? cell.volume : 0;
  impulse.column = column > 64 && column < kColumnEnd ? static_cast<uint8_t>(column) : 0;
  // Tone portamento and vibrato in the volume column stand in for an empty effect.
  if (cell.effect == 0 && impulse.column >= kPortamentoColumn) {
    const int value = (impulse.column - kPortamentoColumn) % 10;
    const bool portamento = impulse.column < kVibratoColumn;
    cell.effect = portamento ? kTonePortamento : kVibrato;
    cell.parameter = portamento ? kColumnPortamento[value] : static_cast<uint8_t>(value);
  }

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
      cell.effect = 0;
      cell.parameter = 0;
      break;
    default:
      break;
  }
  channel.effect_memory = 0;
  ScreamRow(channel, voice, cell);

  const uint8_t parameter = impulse.parameter;
  switch (impulse.effect) {
    case kBreak:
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
      break;
    case kSpecial:
      if ((parameter >> 4) == 7) PastNoteActions(channel, parameter & 0x0F);
      break;
    default:
      break;
  }
  if (impulse.column >= kPlaceFirst && impulse.column <= kPlaceLast) {
    voice.pan = static_cast<uint16_t>((impulse.column - kPlaceFirst) * 4);
  } else if (impulse.column >= kFineVolumeUp && impulse.column < kVolumeUp) {
    const bool up = impulse.column < kFineVolumeDown;
    int value = (impulse.column - kFineVolumeUp) % 10;
    if (value == 0) value = impulse.column_memory;
    impulse.column_memory = static_cast<uint8_t>(value);
    channel.volume = Clamp(channel.volume + (up ? value : -value), 0, 64);
  }
  ImpulseSlides(channel, voice);
  // The row's volumes as they now stand.
  ScreamOutput(voice, channel.pitch, channel.volume);
  ImpulseOutput(channel, voice);
}

void Sequencer::ImpulseTick(Channel& channel, Voice& voice) {
  Channel::Impulse& impulse = channel.impulse;
  voice.pan = impulse.pan;
  const int column = impulse.column;
  if (column >= kVolumeUp && column < kPitchDown) {
    int value = (column - kVolumeUp) % 10;
    if (value == 0) value = impulse.column_memory;
    impulse.column_memory = static_cast<uint8_t>(value);
    channel.volume = Clamp(channel.volume + (column < kVolumeDown ? value : -value), 0, 64);
  } else if (column >= kPitchDown && column < kPlaceFirst) {
    // Slides by four times the value, sharing Exx's and Fxx's memory, in quarter steps.
    int value = 4 * ((column - kPitchDown) % 10);
    if (value == 0) value = impulse.memory[kSlideDown];
    impulse.memory[kSlideDown] = static_cast<uint8_t>(value);
    channel.pitch += (column < kPitchUp ? value : -value) * 4;
  }
  ImpulseSlides(channel, voice);
  ScreamTick(channel, voice);
  ImpulseOutput(channel, voice);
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
