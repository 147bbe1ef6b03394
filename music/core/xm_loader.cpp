// Reads a FastTracker 2 module ("Extended Module: " at its start) into the same module description
// as every other format: its header, orders and restart position, its packed patterns (any number
// of rows up to 256) unpacked into cells with the volume column, and its instruments, each with
// up to sixteen samples chosen by the note, two envelopes, a fade and a vibrato. Samples are
// stored as deltas, 8- or 16-bit, and widened into the module's sample memory; a ping-pong loop
// is laid out there forwards and then backwards, so the mixer plays it as a plain loop. Version
// 0x0104 stores the patterns before the instruments; the older ones store every instrument's
// headers first, then the patterns, then all the sample data, and count rows in one byte.
//
// Nothing in the file is trusted: a header that does not fit is refused, a sample cut short by
// the end of the file keeps what the file holds, and every length, loop and index is made safe.
#include <cstring>
#include <new>

#include "little_endian.h"
#include "module.h"

namespace velquor::music {
namespace {

constexpr size_t kHeaderSizeAt = 60;
constexpr size_t kOrdersAt = 80;
constexpr size_t kMinimumHeader = 20;  // the fields from the header size to the orders
constexpr int kMaxInstruments = 128;
constexpr size_t kInstrumentBytes = 243;   // the fields this loader reads of an instrument
constexpr size_t kSampleHeaderBytes = 18;  // those it reads of a sample (the name is not kept)
constexpr uint8_t kLastNote = 96;
constexpr uint8_t kKeyOffNote = 97;
constexpr uint8_t kLastEffect = 35;  // 'Z'
constexpr uint8_t kFirstVolumeCommand = 0x10;
constexpr uint16_t kOldestLayout = 0x0104;
constexpr size_t kTrackerNameAt = 38;
// FastTracker 2 signs the files it saves with this, where other trackers put their own names.
constexpr char kFastTrackerName[] = "FastTracker v2.00   ";
constexpr char kOpenMptName[] = "OpenMPT 1.";
constexpr char kModPlugName[] = "ModPlug Tracker";
// The first OpenMPT whose player followed FastTracker 2's released notes (1.27).
constexpr int kOpenMptFollowingFastTracker = 27;

bool Names(const uint8_t* field, const char* name, size_t length) {
  return std::memcmp(field, name, length) == 0;
}

// Saved by ModPlug Tracker or an OpenMPT older than kOpenMptFollowingFastTracker.
bool ModPlugWritten(const uint8_t* tracker) {
  if (Names(tracker, kModPlugName, sizeof(kModPlugName) - 1)) return true;
  if (!Names(tracker, kOpenMptName, sizeof(kOpenMptName) - 1)) return false;
  const uint8_t* minor = tracker + sizeof(kOpenMptName) - 1;
  return minor[0] >= '0' && minor[0] <= '9' && minor[1] >= '0' && minor[1] <= '9' &&
         (minor[0] - '0') * 10 + (minor[1] - '0') < kOpenMptFollowingFastTracker;
}

// Where a sample's deltas are in the file, and how many frames of them it holds.
struct SampleSource {
  size_t at = 0;
  uint32_t frames = 0;
  bool wide = false;
  bool ping_pong = false;
};

// The instrument's header fields, zero where the file's header is shorter.
void ReadInstrumentHeader(const uint8_t* data, size_t size, size_t at, uint32_t header_size,
                          uint8_t* fields) {
  std::memset(fields, 0, kInstrumentBytes);
  size_t count = header_size < kInstrumentBytes ? header_size : kInstrumentBytes;
  if (count > size - at) count = size - at;
  std::memcpy(fields, data + at, count);
}

Envelope ReadEnvelope(const uint8_t* points, uint8_t count, const uint8_t* indices, uint8_t flags) {
  Envelope envelope;
  constexpr uint8_t kPoints = 12;  // the tracker's room for points
  envelope.points = count < kPoints ? count : kPoints;
  for (int i = 0; i < envelope.points; ++i) {
    uint16_t tick = static_cast<uint16_t>(Word(points + 4 * i));
    // The curve runs forwards: a point before its neighbour sits on it.
    if (i > 0 && tick < envelope.ticks[i - 1]) tick = envelope.ticks[i - 1];
    envelope.ticks[i] = tick;
    const uint32_t value = Word(points + 4 * i + 2);
    envelope.values[i] = static_cast<uint8_t>(value > 64 ? 64 : value);
  }
  envelope.on = (flags & 1) != 0 && envelope.points > 0;
  envelope.sustain = envelope.sustain_end = indices[0];
  envelope.loop_start = indices[1];
  envelope.loop_end = indices[2];
  envelope.sustained = (flags & 2) != 0 && envelope.sustain < envelope.points;
  envelope.loops = (flags & 4) != 0 && envelope.loop_end < envelope.points &&
                   envelope.loop_start <= envelope.loop_end;
  return envelope;
}

void ReadInstrument(const uint8_t* fields, int sample_count, Instrument& instrument) {
  for (int note = 0; note < kInstrumentNotes; ++note) {
    const uint8_t index = fields[33 + note];
    instrument.sample_of_note[note] =
        index < sample_count ? index : static_cast<uint8_t>(kInstrumentSamples);
  }
  instrument.volume = ReadEnvelope(fields + 129, fields[225], fields + 227, fields[233]);
  instrument.panning = ReadEnvelope(fields + 177, fields[226], fields + 230, fields[234]);
  instrument.vibrato_type = fields[235] & 3;
  instrument.vibrato_sweep = fields[236];
  instrument.vibrato_depth = fields[237] & 0x0F;
  instrument.vibrato_rate = fields[238] & 0x3F;
  instrument.fadeout = static_cast<uint16_t>(Word(fields + 239));
}

// Reads a sample header at `at` (whose first kSampleHeaderBytes the caller has checked) and says
// how many bytes of deltas the file stores for it.
uint32_t ReadSampleHeader(const uint8_t* h, bool saved_by_fasttracker, Sample& sample,
                          SampleSource& source) {
  const uint32_t stored = Long(h);
  source.wide = (h[14] & 0x10) != 0;
  const uint32_t unit = source.wide ? 2 : 1;
  const uint32_t frames = stored / unit;
  uint32_t loop_start = Long(h + 4) / unit;
  uint32_t loop_length = Long(h + 8) / unit;
  sample.volume = h[12] > 64 ? 64 : h[12];
  // FastTracker 2 tunes in sixteenths of a semitone and drops the finetune's lowest three bits
  // (rounding down). Files other trackers saved were written to be heard at the full precision
  // those trackers play, and keep it.
  sample.fine_tune = static_cast<int8_t>(h[13] & (saved_by_fasttracker ? 0xF8 : 0xFF));
  sample.panning = h[15];
  sample.relative_note = static_cast<int8_t>(h[16]);
  sample.length = frames;
  sample.loop_start = 0;
  sample.loop_length = 0;
  if ((h[14] & 3) != 0 && loop_length > 0 && loop_start < frames) {
    if (loop_length > frames - loop_start) loop_length = frames - loop_start;
    sample.loop_start = loop_start;
    sample.loop_length = loop_length;
    source.ping_pong = (h[14] & 3) >= 2;
  }
  return stored;
}

// Fits a sample to the deltas the file holds from `at`.
void FitSample(size_t size, size_t at, Sample& sample, SampleSource& source) {
  const size_t available = at < size ? (size - at) / (source.wide ? 2 : 1) : 0;
  source.at = at;
  if (sample.length > available) {
    sample.length = static_cast<uint32_t>(available);
    if (sample.loop_start >= sample.length) {
      sample.loop_start = sample.loop_length = 0;
      source.ping_pong = false;
    } else if (sample.loop_length > sample.length - sample.loop_start) {
      sample.loop_length = sample.length - sample.loop_start;
    }
  }
  source.frames = sample.length;
}

// Undoes the deltas into 16-bit frames, and lays the loop out for the mixer.
void WidenSample(const uint8_t* data, const SampleSource& source, Sample& sample, int16_t* to) {
  int accumulator = 0;
  for (uint32_t i = 0; i < source.frames; ++i) {
    if (source.wide) {
      accumulator = static_cast<int16_t>(accumulator + Word(data + source.at + 2 * size_t{i}));
      to[i] = static_cast<int16_t>(accumulator);
    } else {
      accumulator = static_cast<int8_t>(accumulator + data[source.at + i]);
      to[i] = static_cast<int16_t>(accumulator * 256);
    }
  }
  LayOutLoop(sample, source.ping_pong, to);
}

struct Loader {
  const uint8_t* data;
  size_t size;
  Module& parsed;
  uint16_t version = 0;
  bool saved_by_fasttracker = false;
  size_t pattern_at[kMaxPatterns] = {};
  uint32_t packed_bytes[kMaxPatterns] = {};
  std::unique_ptr<SampleSource[]> sources;  // kInstrumentSamples per instrument
  uint32_t frames = 0;

  // Finds every pattern's rows and data from `at`; returns where the patterns end, or 0 when
  // a pattern header runs past the file.
  size_t ScanPatterns(size_t at) {
    for (int p = 0; p < parsed.pattern_count; ++p) {
      const size_t fixed = version < kOldestLayout ? 8 : 9;
      if (!Holds(size, at, fixed)) return 0;
      const uint32_t header = Long(data + at);
      const uint32_t rows = version < kOldestLayout ? data[at + 5] + 1u : Word(data + at + 5);
      packed_bytes[p] = Word(data + at + fixed - 2);
      // FastTracker 2 could not make a pattern of more than 256 rows, or none.
      parsed.rows_of_pattern[p] =
          static_cast<uint16_t>(rows == 0 || rows > kMaxRows ? kRowsPerPattern : rows);
      if (parsed.rows_of_pattern[p] > parsed.pattern_rows) {
        parsed.pattern_rows = parsed.rows_of_pattern[p];
      }
      if (header < fixed || !Holds(size, at, header)) return 0;
      pattern_at[p] = at + header;
      if (!Holds(size, pattern_at[p], packed_bytes[p])) return 0;
      at = pattern_at[p] + packed_bytes[p];
    }
    return at;
  }

  void UnpackPattern(int p, uint8_t* to) const {
    size_t pos = pattern_at[p];
    const size_t end = pos + packed_bytes[p];
    const int channels = parsed.channel_count;
    for (int cell = 0; cell < parsed.rows_of_pattern[p] * channels && pos < end; ++cell) {
      uint8_t what = data[pos];
      if (what & 0x80) {
        ++pos;
      } else {
        what = 0x1F;  // an unpacked cell: all five bytes follow
      }
      uint8_t field[5] = {};
      for (int i = 0; i < 5; ++i) {
        if ((what >> i) & 1) field[i] = pos < end ? data[pos++] : 0;
      }
      uint8_t* out = to + static_cast<size_t>(cell) * kUnpackedCellBytes;
      out[0] = field[0] >= 1 && field[0] <= kLastNote ? field[0]
               : field[0] == kKeyOffNote              ? kNoteOff
                                                      : 0;
      out[1] = field[1] <= kMaxInstruments ? field[1] : 0;
      out[2] = field[2] >= kFirstVolumeCommand ? field[2] : 0;
      out[3] = field[3] <= kLastEffect ? field[3] : 0;
      out[4] = field[3] <= kLastEffect ? field[4] : 0;
    }
  }

  // Reads the instruments' headers from `at`, and their samples' places too if `samples_follow`
  // (each instrument's sample data right after its headers). Returns where they end, or 0.
  size_t ScanInstruments(size_t at, bool samples_follow) {
    for (int i = 0; i < parsed.instrument_count; ++i) {
      if (!Holds(size, at, 4)) return 0;
      uint32_t header_size = Long(data + at);
      // Some trackers wrote 0 here, meaning the usual size.
      if (header_size == 0) header_size = 263;
      uint8_t fields[kInstrumentBytes];
      ReadInstrumentHeader(data, size, at, header_size, fields);
      const int stored_samples = header_size >= 29 ? static_cast<int>(Word(fields + 27)) : 0;
      at += header_size;
      if (at > size) return 0;
      if (stored_samples == 0) continue;
      const uint32_t sample_header_size = Long(fields + 29);
      Instrument& instrument = parsed.instruments[i];
      const int kept = stored_samples < kInstrumentSamples ? stored_samples : kInstrumentSamples;
      ReadInstrument(fields, kept, instrument);
      size_t deltas_at = at + static_cast<size_t>(stored_samples) * sample_header_size;
      SampleSource* source = &sources[static_cast<size_t>(i) * kInstrumentSamples];
      for (int s = 0; s < stored_samples; ++s) {
        const size_t header = at + static_cast<size_t>(s) * sample_header_size;
        if (sample_header_size < kSampleHeaderBytes || !Holds(size, header, kSampleHeaderBytes)) {
          return 0;
        }
        Sample ignored;
        SampleSource ignored_source;
        Sample& sample = s < kept ? instrument.samples[s] : ignored;
        SampleSource& where = s < kept ? source[s] : ignored_source;
        const uint32_t stored =
            ReadSampleHeader(data + header, saved_by_fasttracker, sample, where);
        if (samples_follow) {
          FitSample(size, deltas_at, sample, where);
          deltas_at = deltas_at + stored < size ? deltas_at + stored : size;
        }
      }
      if (deltas_at > size) return 0;
      at = samples_follow ? deltas_at
                          : at + static_cast<size_t>(stored_samples) * sample_header_size;
    }
    return at;
  }

  // The older layout's sample data, all of it after the patterns, from `at`.
  void PlaceSamples(size_t at) {
    for (int i = 0; i < parsed.instrument_count; ++i) {
      for (int s = 0; s < kInstrumentSamples; ++s) {
        Sample& sample = parsed.instruments[i].samples[s];
        SampleSource& source = sources[static_cast<size_t>(i) * kInstrumentSamples + s];
        const size_t stored = size_t{sample.length} * (source.wide ? 2 : 1);
        FitSample(size, at, sample, source);
        at = at + stored < size ? at + stored : size;
      }
    }
  }

  LoadError Read() {
    if (!Holds(size, kHeaderSizeAt, kMinimumHeader)) return LoadError::kTruncated;
    version = static_cast<uint16_t>(Word(data + 58));
    saved_by_fasttracker =
        Names(data + kTrackerNameAt, kFastTrackerName, sizeof(kFastTrackerName) - 1);
    const uint32_t header_size = Long(data + kHeaderSizeAt);
    const uint32_t song_length = Word(data + 64);
    const uint32_t restart = Word(data + 66);
    const uint32_t channels = Word(data + 68);
    const uint32_t patterns = Word(data + 70);
    const uint32_t instruments = Word(data + 72);
    if (channels == 0 || channels > kMaxChannels || patterns > kMaxPatterns ||
        instruments > kMaxInstruments || song_length == 0 || song_length > kMaxOrders ||
        header_size < kMinimumHeader + song_length) {
      return LoadError::kUnknownFormat;
    }
    if (!Holds(size, kHeaderSizeAt, header_size)) return LoadError::kTruncated;

    std::memcpy(parsed.title, data + 17, 20);
    Rules& rules = parsed.rules;
    rules.effects = EffectSet::kFastTracker;
    rules.order_mask = 0xFF;
    rules.loop_row_carries = true;
    rules.ends_past_last_order = false;
    rules.ends_in_loop_state = true;
    rules.square_root_panning = true;
    rules.whole_frame_ticks = true;
    rules.modplug_written = ModPlugWritten(data + kTrackerNameAt);
    rules.linear_frequencies = (Word(data + 74) & 1) != 0;
    const uint32_t speed = Word(data + 76);
    const uint32_t tempo = Word(data + 78);
    if (speed >= 1 && speed < 32) rules.initial_speed = static_cast<uint8_t>(speed);
    if (tempo >= 32 && tempo <= 255) rules.initial_tempo = static_cast<uint8_t>(tempo);
    parsed.order_count = static_cast<int>(song_length);
    std::memcpy(parsed.orders, data + kOrdersAt, song_length);
    parsed.restart_order = restart < song_length ? static_cast<int>(restart) : 0;
    parsed.channel_count = static_cast<int>(channels);
    for (uint16_t& pan : parsed.panning) pan = kPanRight / 2;
    parsed.pattern_count = static_cast<int>(patterns);
    parsed.pattern_rows = 1;
    parsed.instrument_count = static_cast<int>(instruments);
    parsed.instruments.reset(new (std::nothrow) Instrument[instruments + 1]);
    sources.reset(new (std::nothrow) SampleSource[(instruments + 1) * kInstrumentSamples]);
    if (!parsed.instruments || !sources) return LoadError::kOutOfMemory;

    size_t at = kHeaderSizeAt + header_size;
    if (version >= kOldestLayout) {
      at = ScanPatterns(at);
      if (at == 0 || ScanInstruments(at, true) == 0) return LoadError::kTruncated;
    } else {
      at = ScanInstruments(at, false);
      if (at == 0) return LoadError::kTruncated;
      at = ScanPatterns(at);
      if (at == 0) return LoadError::kTruncated;
      PlaceSamples(at);
    }
    return Fill();
  }

  LoadError Fill() {
    const int count = parsed.instrument_count * kInstrumentSamples;
    for (int i = 0; i < count; ++i) {
      Sample& sample = parsed.instruments[i / kInstrumentSamples].samples[i % kInstrumentSamples];
      sample.start = frames;
      const uint32_t unrolled = LoopRoom(sample, sources[i].ping_pong);
      if (sample.length + unrolled > UINT32_MAX - kSampleGuardBytes - frames) {
        return LoadError::kOutOfMemory;
      }
      frames += sample.length + unrolled;
    }
    const size_t pattern_bytes = parsed.PatternBytes();
    parsed.patterns.reset(new (
        std::nothrow) uint8_t[static_cast<size_t>(parsed.pattern_count) * pattern_bytes + 1]());
    parsed.wide_sample_memory.reset(new (std::nothrow)
                                        int16_t[size_t{frames} + kSampleGuardBytes]());
    if (!parsed.patterns || !parsed.wide_sample_memory) return LoadError::kOutOfMemory;
    for (int p = 0; p < parsed.pattern_count; ++p) {
      UnpackPattern(p, parsed.patterns.get() + static_cast<size_t>(p) * pattern_bytes);
    }
    for (int i = 0; i < count; ++i) {
      Sample& sample = parsed.instruments[i / kInstrumentSamples].samples[i % kInstrumentSamples];
      WidenSample(data, sources[i], sample, parsed.wide_sample_memory.get() + sample.start);
    }
    parsed.sample_memory_size = frames;
    return LoadError::kNone;
  }
};

}  // namespace

LoadError ParseFastTracker(const uint8_t* data, size_t size, Module& parsed) {
  Loader loader{data, size, parsed, 0, false, {}, {}, nullptr, 0};
  return loader.Read();
}

}  // namespace velquor::music
