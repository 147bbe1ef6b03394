// Reads an Impulse Tracker module ("IMPM" at its start) into the same module description as every
// other format: its header (flags, speed, tempo, global volume, each channel's place and volume),
// its orders (with the "+++" entries the song passes over and the "---" that ends it), its samples
// (8- or 16-bit, signed or not, stereo mixed down to one channel, plain or compressed, a loop or a
// sustain loop, forwards or ping-pong) widened to 16 bits, and its packed patterns unpacked into
// cells, with the MIDI macros the song embeds (or the tracker's defaults) for its filter, and in
// instrument mode its instruments (keyboard, envelopes, fade, volume and place, their random
// variation and filter settings), whose keyboards the sequencer reads as each note plays.
//
// Nothing in the file is trusted: every offset and count is checked against the file, a header
// or pattern outside it refuses the file, and a sample cut short keeps what the file holds.
#include <cstring>
#include <new>

#include "impulse_unpack.h"
#include "little_endian.h"
#include "module.h"
#include "scream_letters.h"

namespace velquor::music {
namespace {

constexpr size_t kHeaderBytes = 0xC0;
constexpr size_t kSampleHeaderBytes = 0x50;
constexpr size_t kKeyboardAt = 0x40;  // in an instrument, in both its old and new layouts
constexpr size_t kKeyboardBytes = 240;
constexpr size_t kFilterAt = 0x3A;  // in an instrument: cutoff, then resonance
constexpr size_t kInstrumentBytes = 0x22A;
constexpr size_t kEnvelopesAt = 0x130;
constexpr size_t kEnvelopeBytes = 82;
constexpr size_t kPatternHeaderBytes = 8;
constexpr int kFileChannels = 64;
constexpr int kNotes = 120;
constexpr uint8_t kSkipMarker = 254;
constexpr int kLastPattern = 253;  // 254 and 255 are order markers, not patterns
constexpr int kMaxInstruments = 99;
// A compressed frame takes a bit at the least, a ping-pong loop is laid out twice, and a sample
// with a sustain loop twice again (a short loop's few frames more are far less than its header's
// bytes).
constexpr uint32_t kMostFramesPerByte = 32;

// Song flags.
constexpr uint32_t kStereo = 0x01;
constexpr uint32_t kInstrumentMode = 0x04;
constexpr uint32_t kLinearSlides = 0x08;
constexpr uint32_t kOldEffects = 0x10;
constexpr uint32_t kCompatibleGxx = 0x20;
// Special flags: what follows the offsets.
constexpr uint32_t kEditHistory = 0x02;
constexpr uint32_t kEmbeddedMacros = 0x08;
// Before the embedded macros' SFx and Zxx texts, those for the song's start, notes and programs.
constexpr size_t kOtherMacrosBytes = 9 * kMacroChars;
// A channel's place at 100 is "surround"; 128 and up mutes it.
constexpr uint8_t kSurround = 100;
constexpr uint8_t kChannelMuted = 0x80;

// Sample flags.
constexpr uint8_t kHasData = 0x01;
constexpr uint8_t kWide = 0x02;
constexpr uint8_t kStereoSample = 0x04;
constexpr uint8_t kCompressed = 0x08;
constexpr uint8_t kLoop = 0x10;
constexpr uint8_t kSustainLoop = 0x20;
constexpr uint8_t kPingPongLoop = 0x40;
constexpr uint8_t kPingPongSustain = 0x80;
// Conversion flags.
constexpr uint8_t kSigned = 0x01;
constexpr uint8_t kDoubleDelta = 0x04;
constexpr uint8_t kSetsPanning = 0x80;

// The note byte: 0..119 are C-0..B-9, kept plus one; 255 releases the key, 254 cuts, the rest
// fade the note out.
uint8_t NoteOf(uint8_t stored) {
  if (stored < kNotes) return static_cast<uint8_t>(stored + 1);
  return stored == 255 ? kNoteOff : stored == 254 ? kNoteCut : kNoteFade;
}

// Whether an envelope's loop between two points (`pair`, as stored) is one, with `flag` set: a
// loop that ends past the last point ends at it.
bool ReadEnvelopeLoop(const uint8_t* pair, bool flag, int points, uint8_t& start, uint8_t& end) {
  start = pair[0];
  end = static_cast<uint8_t>(pair[1] < points ? pair[1] : points - 1);
  return flag && points > 0 && start <= end;
}

// An envelope as the instrument stores it: flags, points, loop and sustain loop, then 25 points
// of a value (signed around 0 for the panning and pitch curves, which are kept here around 32)
// and a tick.
Envelope ReadEnvelope(const uint8_t* at, bool centred) {
  Envelope envelope;
  envelope.points = at[1] < kEnvelopePoints ? at[1] : kEnvelopePoints;
  for (int i = 0; i < envelope.points; ++i) {
    const uint8_t* point = at + 6 + 3 * i;
    const uint16_t tick = static_cast<uint16_t>(Word(point + 1));
    // The curve runs forwards: it ends before a point that goes back in time.
    if (i > 0 && tick < envelope.ticks[i - 1]) {
      envelope.points = static_cast<uint8_t>(i);
      break;
    }
    const int value = centred ? static_cast<int8_t>(point[0]) + 32 : point[0];
    envelope.values[i] = static_cast<uint8_t>(value < 0 ? 0 : value > 64 ? 64 : value);
    envelope.ticks[i] = tick;
  }
  const uint8_t flags = at[0];
  const int points = envelope.points;
  envelope.on = (flags & 1) != 0 && points > 0;
  envelope.loops =
      ReadEnvelopeLoop(at + 2, (flags & 2) != 0, points, envelope.loop_start, envelope.loop_end);
  envelope.sustained =
      ReadEnvelopeLoop(at + 4, (flags & 4) != 0, points, envelope.sustain, envelope.sustain_end);
  envelope.carry = (flags & 8) != 0;
  envelope.loops_through_end = true;
  return envelope;
}

char HexDigit(int value) {
  return static_cast<char>(value < 10 ? '0' + value : 'A' + value - 10);
}

// The tracker's macros unless a song brings its own: SF0 sets the cutoff to Zxx's parameter,
// Z80..Z8F the resonance in steps of 8.
void DefaultMacros(MidiMacros& macros) {
  std::memset(&macros, 0, sizeof macros);
  std::memcpy(macros.parametered[0], "F0F000z", 7);
  for (int i = 0; i < 16; ++i) {
    char* text = macros.fixed[i];
    std::memcpy(text, "F0F001", 6);
    text[6] = HexDigit(i >> 1);
    text[7] = HexDigit((i & 1) * 8);
  }
}

// Where a sample's frames are in the file and how they are stored.
struct SampleSource {
  size_t at = 0;
  uint32_t frames = 0;  // as the header says (a compressed sample may decode fewer)
  bool wide = false;
  bool stereo = false;
  bool compressed = false;
  bool double_delta = false;
  bool is_signed = true;
  bool ping_pong = false;
  bool released_ping_pong = false;
};

// Picks the loop a held note plays: the sustain loop if there is one, else the plain loop; beside
// a sustain loop, the plain loop is the one a released key plays.
void ReadLoop(const uint8_t* h, Sample& sample, SampleSource& source) {
  const uint8_t flags = h[0x12];
  struct Candidate {
    uint8_t flag, ping_pong;
    size_t at;
  } const kLoops[] = {{kSustainLoop, kPingPongSustain, 0x40}, {kLoop, kPingPongLoop, 0x34}};
  sample.loop_start = 0;
  sample.loop_length = 0;
  for (const Candidate& loop : kLoops) {
    const uint32_t begin = Long(h + loop.at);
    const uint32_t end = Long(h + loop.at + 4);
    if ((flags & loop.flag) == 0 || begin >= end || end > sample.length) continue;
    const bool ping_pong = (flags & loop.ping_pong) != 0;
    if (sample.sustain_loop) {
      sample.released_loop_start = begin;
      sample.released_loop_length = end - begin;
      source.released_ping_pong = ping_pong;
      return;
    }
    sample.loop_start = begin;
    sample.loop_length = end - begin;
    source.ping_pong = ping_pong;
    sample.sustain_loop = loop.flag == kSustainLoop;
    sample.sustain_end = end;
  }
}

// Reads a sample header at `at`; false when it lies outside the file.
bool ReadSampleHeader(const uint8_t* data, size_t size, size_t at, Sample& sample,
                      SampleSource& source) {
  if (!Holds(size, at, kSampleHeaderBytes)) return false;
  const uint8_t* h = data + at;
  if (std::memcmp(h, "IMPS", 4) != 0 || (h[0x12] & kHasData) == 0) return true;
  const uint8_t flags = h[0x12];
  source.wide = (flags & kWide) != 0;
  source.stereo = (flags & kStereoSample) != 0;
  source.compressed = (flags & kCompressed) != 0;
  source.double_delta = (h[0x2E] & kDoubleDelta) != 0;
  source.is_signed = (h[0x2E] & kSigned) != 0;
  source.at = Long(h + 0x48);
  const size_t available = source.at < size ? size - source.at : 0;
  // Every compressed frame takes at least a bit; a plain one its bytes on each side.
  const size_t room = source.compressed
                          ? available * 8
                          : available / ((source.wide ? 2 : 1) * (source.stereo ? 2 : 1));
  const uint32_t frames = Long(h + 0x30);
  source.frames = frames < room ? frames : static_cast<uint32_t>(room);
  sample.length = source.frames;
  sample.global_volume = h[0x11] > 64 ? 64 : h[0x11];
  sample.volume = h[0x13] > 64 ? 64 : h[0x13];
  const uint8_t pan = h[0x2F] & 0x7F;
  sample.panning = static_cast<uint8_t>((pan > 64 ? 64 : pan) * 255 / 64);
  sample.sets_panning = (h[0x2F] & kSetsPanning) != 0;
  const uint32_t speed = Long(h + 0x3C);
  sample.middle_c = speed == 0 ? 8363 : speed;
  sample.vibrato_speed = h[0x4C] > 64 ? 64 : h[0x4C];
  sample.vibrato_depth = h[0x4D] > 64 ? 64 : h[0x4D];
  sample.vibrato_rate = h[0x4E];
  sample.vibrato_wave = h[0x4F] & 3;
  ReadLoop(h, sample, source);
  return true;
}

// One channel of a plain sample, from `bytes`, into 16-bit frames.
void WidenChannel(const uint8_t* bytes, const SampleSource& source, int16_t* to) {
  const int flip = source.is_signed ? 0 : 0x8000;
  for (uint32_t i = 0; i < source.frames; ++i) {
    const int raw = source.wide ? static_cast<int>(Word(bytes + 2 * size_t{i})) : bytes[i] << 8;
    to[i] = static_cast<int16_t>(raw ^ flip);
  }
}

// Reads one channel (the first, or the second of a stereo sample) into `to`; returns where the
// next channel's data starts.
size_t ReadChannel(const uint8_t* data, size_t size, size_t at, const SampleSource& source,
                   int16_t* to) {
  if (!source.compressed) {
    WidenChannel(data + at, source, to);
    return at + size_t{source.frames} * (source.wide ? 2 : 1);
  }
  size_t used = 0;
  UnpackSample(data + at, size - at, PackedSample{source.wide, source.double_delta}, source.frames,
               to, &used);
  return at + used;
}

// The sample as a released key plays it: the same frames, its own loop (or none).
Sample ReleasedLayout(const Sample& sample) {
  Sample released;
  released.length = sample.length;
  released.loop_start = sample.released_loop_start;
  released.loop_length = sample.released_loop_length;
  return released;
}

// Widens a sample into `to` (room for its frames and LoopRoom more, and as much again from its
// released layout on for a sample with a sustain loop), its loops laid out; a stereo one is mixed
// down, through `scratch` (room for its frames).
void ReadSampleData(const uint8_t* data, size_t size, const SampleSource& source, Sample& sample,
                    int16_t* to, int16_t* scratch) {
  if (source.frames == 0) return;
  const size_t right_at = ReadChannel(data, size, source.at, source, to);
  if (source.stereo && right_at < size) {
    ReadChannel(data, size, right_at, source, scratch);
    for (uint32_t i = 0; i < source.frames; ++i) {
      to[i] = static_cast<int16_t>((to[i] + scratch[i]) / 2);
    }
  }
  if (sample.sustain_loop) {
    // The released layout first, while the frames after the sustain loop are still there.
    Sample released = ReleasedLayout(sample);
    int16_t* copy = to + (sample.released_start - sample.start);
    std::memcpy(copy, to, sizeof(int16_t) * sample.length);
    LayOutLoop(released, source.released_ping_pong, copy);
    sample.released_length = released.length;
    sample.released_loop_length = released.loop_length;
  }
  LayOutLoop(sample, source.ping_pong, to);
}

// Reads a pattern's packed rows, cell by cell, remembering per channel the last mask and the
// last value of each field as the format does.
class PatternReader {
 public:
  // Fields of one cell as stored: note, instrument, volume column, effect, parameter.
  struct Fields {
    int note = -1, instrument = 0, volume = -1, effect = 0, parameter = 0;
  };

  // False when the pattern's header or data lie outside the file.
  bool Open(const uint8_t* data, size_t size, size_t at) {
    rows_ = kRowsPerPattern;
    pos_ = end_ = 0;
    if (at == 0) return true;
    if (!Holds(size, at, kPatternHeaderBytes)) return false;
    const size_t bytes = Word(data + at);
    const uint32_t rows = Word(data + at + 2);
    if (!Holds(size, at + kPatternHeaderBytes, bytes)) return false;
    rows_ = rows == 0 || rows > kMaxRows ? kRowsPerPattern : static_cast<int>(rows);
    data_ = data;
    pos_ = at + kPatternHeaderBytes;
    end_ = pos_ + bytes;
    std::memset(masks_, 0, sizeof(masks_));
    for (Fields& last : last_) last = Fields{};
    return true;
  }

  int rows() const { return rows_; }

  // Calls `take(row, channel, fields)` for every cell the pattern stores.
  template <typename Take>
  void Read(Take take) {
    int row = 0;
    while (row < rows_ && pos_ < end_) {
      const uint8_t what = data_[pos_++];
      if (what == 0) {
        ++row;
        continue;
      }
      const int channel = (what - 1) & (kFileChannels - 1);
      if ((what & 0x80) != 0) {
        if (pos_ >= end_) return;
        masks_[channel] = data_[pos_++];
      }
      const uint8_t mask = masks_[channel];
      const size_t needed =
          ((mask & 1) ? 1 : 0) + ((mask & 2) ? 1 : 0) + ((mask & 4) ? 1 : 0) + ((mask & 8) ? 2 : 0);
      if (needed > end_ - pos_) return;
      Fields& last = last_[channel];
      Fields cell;
      if (mask & 1) last.note = data_[pos_++];
      if (mask & 2) last.instrument = data_[pos_++];
      if (mask & 4) last.volume = data_[pos_++];
      if (mask & 8) {
        last.effect = data_[pos_++];
        last.parameter = data_[pos_++];
      }
      if (mask & 0x11) cell.note = last.note;
      if (mask & 0x22) cell.instrument = last.instrument;
      if (mask & 0x44) cell.volume = last.volume;
      if (mask & 0x88) {
        cell.effect = last.effect;
        cell.parameter = last.parameter;
      }
      take(row, channel, cell);
    }
  }

 private:
  const uint8_t* data_ = nullptr;
  size_t pos_ = 0;
  size_t end_ = 0;
  int rows_ = kRowsPerPattern;
  uint8_t masks_[kFileChannels] = {};
  Fields last_[kFileChannels];
};

struct Loader {
  Loader(const uint8_t* bytes, size_t byte_count, Module& module)
      : data(bytes), size(byte_count), parsed(module) {}

  const uint8_t* data;
  size_t size;
  Module& parsed;
  bool instrument_mode = false;
  int sample_count = 0;
  int instrument_count = 0;
  bool muted[kFileChannels] = {};
  SampleSource sources[kMaxSamples];
  size_t pattern_at[kMaxPatterns] = {};

  // The channel count: one past the last channel any pattern names.
  LoadError ScanPatterns() {
    PatternReader reader;
    int channels = 1;
    for (int p = 0; p < parsed.pattern_count; ++p) {
      if (!reader.Open(data, size, pattern_at[p])) return LoadError::kTruncated;
      parsed.rows_of_pattern[p] = static_cast<uint16_t>(reader.rows());
      if (reader.rows() > parsed.pattern_rows) parsed.pattern_rows = reader.rows();
      reader.Read([&](int, int channel, const PatternReader::Fields&) {
        if (channel < kMaxChannels && channel + 1 > channels) {
          channels = channel + 1;
        }
      });
    }
    parsed.channel_count = channels;
    return LoadError::kNone;
  }

  // A cell as the sequencer reads it: the note, the sample or instrument (0 for none, or an
  // instrument the file does not hold; a sample it does not hold is kept, as an empty one, which
  // cuts the note), the volume column as stored plus one (0: none), the effect's letter.
  void PutCell(const PatternReader::Fields& fields, uint8_t* cell) const {
    const int number = fields.instrument;
    cell[0] = fields.note >= 0 ? NoteOf(static_cast<uint8_t>(fields.note)) : 0;
    cell[1] = number >= 1 && number <= (instrument_mode ? instrument_count : kMaxSamples)
                  ? static_cast<uint8_t>(number)
                  : 0;
    cell[2] =
        fields.volume >= 0 && fields.volume <= 212 ? static_cast<uint8_t>(fields.volume + 1) : 0;
    cell[3] = fields.effect >= 1 && fields.effect <= 26 ? static_cast<uint8_t>(fields.effect) : 0;
    cell[4] = cell[3] != 0 ? static_cast<uint8_t>(fields.parameter) : 0;
  }

  void UnpackPatterns() {
    const size_t pattern_bytes = parsed.PatternBytes();
    PatternReader reader;
    for (int p = 0; p < parsed.pattern_count; ++p) {
      reader.Open(data, size, pattern_at[p]);
      uint8_t* to = parsed.patterns.get() + static_cast<size_t>(p) * pattern_bytes;
      reader.Read([&](int row, int channel, const PatternReader::Fields& fields) {
        if (channel >= parsed.channel_count) return;
        uint8_t* cell =
            to + (static_cast<size_t>(row) * parsed.channel_count + channel) * kUnpackedCellBytes;
        PutCell(fields, cell);
        // A muted channel sounds no note, but its effects steer the song as any channel's do.
        if (muted[channel]) cell[0] = cell[1] = cell[2] = 0;
      });
    }
  }

  // Reads the instruments; false when one lies outside the file. Instruments saved by trackers
  // before 2.0 keep their keyboard here and nothing more.
  LoadError ReadInstruments(const uint8_t* pointers, bool old_layout) {
    parsed.instruments.reset(new (std::nothrow) Instrument[instrument_count]);
    if (!parsed.instruments) return LoadError::kOutOfMemory;
    parsed.instrument_count = instrument_count;
    for (int i = 0; i < instrument_count; ++i) {
      const size_t at = Long(pointers + 4 * i);
      if (!Holds(size, at, kKeyboardAt + kKeyboardBytes)) return LoadError::kTruncated;
      const uint8_t* h = data + at;
      Instrument& instrument = parsed.instruments[i];
      ImpulseInstrument& impulse = instrument.impulse;
      for (int key = 0; key < kNotes; ++key) {
        impulse.note_of_key[key] = h[kKeyboardAt + 2 * key] % kNotes;
        const uint8_t sample = h[kKeyboardAt + 2 * key + 1];
        impulse.sample_of_key[key] = sample <= kMaxSamples ? sample : 0;
      }
      if (old_layout || !Holds(size, at, kInstrumentBytes)) continue;
      instrument.filter_cutoff = h[kFilterAt];
      instrument.filter_resonance = h[kFilterAt + 1];
      // Fades count on a volume of 1024, the instrument's fadeout on 32768.
      const uint32_t fadeout = Word(h + 0x14);
      instrument.fadeout = static_cast<uint16_t>((fadeout > 1024 ? 1024 : fadeout) * 32);
      impulse.pitch_pan_separation = static_cast<int8_t>(h[0x16]);
      impulse.pitch_pan_centre = h[0x17];
      impulse.global_volume = h[0x18] > 128 ? 128 : h[0x18];
      impulse.sets_pan = (h[0x19] & 0x80) == 0;
      impulse.pan = (h[0x19] & 0x7F) > 64 ? 64 : h[0x19] & 0x7F;
      impulse.random_volume = h[0x1A] > 100 ? 100 : h[0x1A];
      impulse.random_pan = h[0x1B] > 64 ? 64 : h[0x1B];
      impulse.new_note_action = h[0x11] & 3;
      impulse.duplicate_check = h[0x12] & 3;
      impulse.duplicate_action = h[0x13] > 2 ? 0 : h[0x13];
      const uint8_t* envelopes = h + kEnvelopesAt;
      instrument.volume = ReadEnvelope(envelopes, false);
      instrument.panning = ReadEnvelope(envelopes + kEnvelopeBytes, true);
      impulse.pitch = ReadEnvelope(envelopes + 2 * kEnvelopeBytes, true);
      impulse.filter_curve = (envelopes[2 * kEnvelopeBytes] & 0x80) != 0;
    }
    return LoadError::kNone;
  }

  void ReadHeader() {
    std::memcpy(parsed.title, data + 4, 26);
    Rules& rules = parsed.rules;
    rules.effects = EffectSet::kImpulseTracker;
    scream::UsePitchAndOrders(rules);
    rules.skip_order = kSkipMarker;
    const uint32_t flags = Word(data + 0x2C);
    rules.own_portamento_memory = (flags & kCompatibleGxx) != 0;
    rules.linear_frequencies = (flags & kLinearSlides) != 0;
    rules.old_effects = (flags & kOldEffects) != 0;
    // A break past the last order plays on from the first, as the tracker did: the song ends at
    // a row played before with the loops as they were.
    rules.ends_past_last_order = false;
    rules.ends_in_loop_state = true;
    instrument_mode = (flags & kInstrumentMode) != 0;
    // 0..128, as the tracker counts it.
    rules.global_volume = data[0x30] > 128 ? 128 : data[0x30];
    if (data[0x32] != 0) rules.initial_speed = data[0x32];
    // The tracker's tempo goes down to 31, one lower than the others'.
    if (data[0x33] >= 31) rules.initial_tempo = data[0x33];
    for (int c = 0; c < kMaxChannels; ++c) {
      const uint8_t pan = data[0x40 + c];
      muted[c] = (pan & kChannelMuted) != 0;
      const int place = pan > 64 || (flags & kStereo) == 0 ? 32 : pan;
      parsed.panning[c] = static_cast<uint16_t>(pan == kSurround ? kPanRight / 2 : place * 4);
      if (pan == kSurround) parsed.surround_channels |= 1u << c;
      parsed.channel_volume[c] = data[0x80 + c] > 64 ? 64 : data[0x80 + c];
    }
  }

  // The song's own macros, after the edit history that may stand between them and the
  // offsets at `at`; the tracker's defaults if it brings none or the file ends first. False
  // when there is no memory for them.
  bool ReadMacros(size_t at) {
    parsed.macros.reset(new (std::nothrow) MidiMacros);
    if (!parsed.macros) return false;
    DefaultMacros(*parsed.macros);
    const uint32_t special = Word(data + 0x2E);
    if ((special & kEditHistory) != 0 && Holds(size, at, 2)) at += 2 + 8 * size_t{Word(data + at)};
    if ((special & kEmbeddedMacros) == 0 ||
        !Holds(size, at, kOtherMacrosBytes + sizeof(MidiMacros))) {
      return true;
    }
    std::memcpy(parsed.macros.get(), data + at + kOtherMacrosBytes, sizeof(MidiMacros));
    // Each text ends within its room, whatever the file holds.
    for (char(&text)[kMacroChars] : parsed.macros->parametered) text[kMacroChars - 1] = 0;
    for (char(&text)[kMacroChars] : parsed.macros->fixed) text[kMacroChars - 1] = 0;
    return true;
  }

  LoadError Read() {
    if (size < kHeaderBytes) return LoadError::kTruncated;
    const size_t order_entries = Word(data + 0x20);
    const size_t instruments = Word(data + 0x22);
    const size_t samples = Word(data + 0x24);
    const size_t patterns = Word(data + 0x26);
    const size_t pointers_at = kHeaderBytes + order_entries;
    if (!Holds(size, pointers_at, 4 * (instruments + samples + patterns))) {
      return LoadError::kTruncated;
    }
    ReadHeader();
    if (!ReadMacros(pointers_at + 4 * (instruments + samples + patterns))) {
      return LoadError::kOutOfMemory;
    }

    if (!ReadOrderList(data + kHeaderBytes, order_entries, parsed)) return LoadError::kTruncated;

    const uint8_t* instrument_pointers = data + pointers_at;
    const uint8_t* sample_pointers = instrument_pointers + 4 * instruments;
    const uint8_t* pattern_pointers = sample_pointers + 4 * samples;
    instrument_count =
        static_cast<int>(instruments < kMaxInstruments ? instruments : kMaxInstruments);
    if (instrument_mode) {
      const LoadError read = ReadInstruments(instrument_pointers, Word(data + 0x2A) < 0x200);
      if (read != LoadError::kNone) return read;
    }

    sample_count = static_cast<int>(samples < kMaxSamples ? samples : kMaxSamples);
    uint64_t frames = 0;
    uint32_t longest = 0;
    for (int i = 0; i < sample_count; ++i) {
      Sample& sample = parsed.samples[i];
      if (!ReadSampleHeader(data, size, Long(sample_pointers + 4 * i), sample, sources[i])) {
        return LoadError::kTruncated;
      }
      sample.start = static_cast<uint32_t>(frames);
      frames += sample.length + LoopRoom(sample, sources[i].ping_pong);
      if (sample.sustain_loop) {
        sample.released_start = static_cast<uint32_t>(frames);
        frames += sample.length + LoopRoom(ReleasedLayout(sample), sources[i].released_ping_pong);
      }
      if (sources[i].stereo && sample.length > longest) longest = sample.length;
    }
    if (MoreFramesThanTheFileHolds(frames, size, kMostFramesPerByte)) return LoadError::kTruncated;

    parsed.pattern_count = static_cast<int>(patterns <= kLastPattern ? patterns : kLastPattern + 1);
    parsed.pattern_rows = 1;
    for (int p = 0; p < parsed.pattern_count; ++p) pattern_at[p] = Long(pattern_pointers + 4 * p);
    const LoadError scanned = ScanPatterns();
    if (scanned != LoadError::kNone) return scanned;

    const size_t pattern_bytes = parsed.PatternBytes();
    parsed.patterns.reset(new (std::nothrow) uint8_t[parsed.pattern_count * pattern_bytes + 1]());
    parsed.wide_sample_memory.reset(new (std::nothrow)
                                        int16_t[static_cast<size_t>(frames) + kSampleGuardBytes]());
    std::unique_ptr<int16_t[]> scratch(new (std::nothrow) int16_t[size_t{longest} + 1]);
    if (!parsed.patterns || !parsed.wide_sample_memory || !scratch) {
      return LoadError::kOutOfMemory;
    }
    parsed.sample_memory_size = static_cast<uint32_t>(frames);
    for (int i = 0; i < sample_count; ++i) {
      Sample& sample = parsed.samples[i];
      ReadSampleData(data, size, sources[i], sample, parsed.wide_sample_memory.get() + sample.start,
                     scratch.get());
    }
    UnpackPatterns();
    return LoadError::kNone;
  }
};

}  // namespace

LoadError ParseImpulseTracker(const uint8_t* data, size_t size, Module& parsed) {
  std::unique_ptr<Loader> loader(new (std::nothrow) Loader(data, size, parsed));
  if (!loader) return LoadError::kOutOfMemory;
  return loader->Read();
}

}  // namespace velquor::music
