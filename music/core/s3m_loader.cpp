// Reads a Scream Tracker 3 module ("SCRM" at byte 44) into the same module description as every
// other format: its header, the channels it enables and where they sit, its orders (with the
// "+++" entries the song passes over and the "---" that ends it), its samples widened to 16 bits
// (those ModPlug packed into 4-bit steps unpacked), and its packed patterns unpacked into cells.
// Nothing in the file is trusted: the parapointers (offsets in 16-byte paragraphs) may point
// anywhere, and a sample or pattern outside the file is cut to what the file holds or left empty,
// as the tracker's own loader would have found it.
#include <cstring>
#include <new>

#include "little_endian.h"
#include "module.h"
#include "scream_letters.h"

namespace velquor::music {
namespace {

constexpr size_t kHeaderBytes = 0x60;
constexpr size_t kSampleHeaderBytes = 0x50;
constexpr uint8_t kSkipMarker = 254;
constexpr int kChannelSettings = 32;
// Settings below 16 are the PCM channels; 16 and above are AdLib or unused.
constexpr uint8_t kFirstNonPcmSetting = 16;
constexpr uint8_t kStereoBit = 0x80;
constexpr uint8_t kReadPanningTable = 252;
// ModPlug's 4-bit packing of 8-bit mono samples: a table of sixteen steps, then a nibble a frame.
constexpr uint8_t kAdpcmPacking = 4;
constexpr size_t kAdpcmStepBytes = 16;
// Two packed frames a byte, and a loop of one frame laid out three times.
constexpr uint32_t kMostFramesPerByte = 4;

// A sample header's place in the file and what it says, fitted to what the file holds.
struct SampleSource {
  size_t at = 0;
  uint32_t frames = 0;
  bool wide = false;
  bool stereo = false;
  bool adpcm = false;
};

SampleSource ReadSampleHeader(const uint8_t* data, size_t size, size_t header, Sample* sample) {
  SampleSource source;
  // Type 1 is a PCM sample; packing 1 (an early compression) was never supported by the tracker,
  // and ModPlug packed only 8-bit mono samples.
  if (!Holds(size, header, kSampleHeaderBytes) || data[header] != 1) return source;
  const uint8_t* h = data + header;
  source.adpcm = h[30] == kAdpcmPacking && (h[31] & 6) == 0;
  if (h[30] != 0 && !source.adpcm) return source;
  source.at = ((size_t{h[13]} << 16) | Word(h + 14)) * 16;
  source.wide = (h[31] & 4) != 0;
  source.stereo = (h[31] & 2) != 0;
  const size_t frame_bytes = (source.wide ? 2 : 1) * (source.stereo ? 2 : 1);
  size_t available = source.at < size ? (size - source.at) / frame_bytes : 0;
  if (source.adpcm) {
    available =
        Holds(size, source.at, kAdpcmStepBytes) ? 2 * (size - source.at - kAdpcmStepBytes) : 0;
  }
  uint32_t frames = Long(h + 16);
  if (frames > available) frames = static_cast<uint32_t>(available);
  source.frames = frames;
  sample->length = frames;
  sample->volume = h[28] > 64 ? 64 : h[28];
  const uint32_t middle_c = Long(h + 32);
  sample->middle_c = middle_c == 0 ? 8363 : middle_c > 0xFFFF ? 0xFFFF : middle_c;
  uint32_t loop_end = Long(h + 24);
  const uint32_t loop_start = Long(h + 20);
  if (loop_end > frames) loop_end = frames;
  sample->loop_length = 0;
  if ((h[31] & 1) != 0 && loop_start < loop_end) {
    sample->loop_start = loop_start;
    sample->loop_length = loop_end - loop_start;
  }
  return source;
}

// Widens one sample into 16-bit frames; a stereo sample (left half, then right) is mixed down.
void WidenSample(const uint8_t* data, const SampleSource& source, bool unsigned_samples,
                 int16_t* to) {
  const uint8_t* bytes = data + source.at;
  const size_t right = source.wide ? 2 * size_t{source.frames} : source.frames;
  for (uint32_t i = 0; i < source.frames; ++i) {
    int value[2];
    for (int side = 0; side < (source.stereo ? 2 : 1); ++side) {
      const uint8_t* at = bytes + side * right + (source.wide ? 2 * size_t{i} : i);
      const int raw = source.wide ? static_cast<int>(Word(at)) : at[0] << 8;
      value[side] = static_cast<int16_t>(unsigned_samples ? raw ^ 0x8000 : raw);
    }
    to[i] = static_cast<int16_t>(source.stereo ? (value[0] + value[1]) / 2 : value[0]);
  }
}

// Unpacks a sample of ModPlug's 4-bit packing: each frame is the one before it plus the step its
// nibble names (the low nibble of a byte first), counted from 0 and wrapping in 8 bits; signed,
// whatever the header says of the song's other samples.
void UnpackAdpcm(const uint8_t* data, const SampleSource& source, int16_t* to) {
  const uint8_t* steps = data + source.at;
  const uint8_t* nibbles = steps + kAdpcmStepBytes;
  uint8_t value = 0;
  for (uint32_t i = 0; i < source.frames; ++i) {
    value = static_cast<uint8_t>(value + steps[(nibbles[i / 2] >> (i % 2 * 4)) & 0x0F]);
    to[i] = static_cast<int16_t>(static_cast<int8_t>(value) * 256);
  }
}

// The note byte: octave in the high nibble, semitone in the low one.
uint8_t NoteOf(uint8_t stored) {
  if (stored == kNoteCut) return kNoteCut;
  if ((stored & 0x0F) >= 12 || stored == 255) return 0;
  return static_cast<uint8_t>(1 + (stored >> 4) * 12 + (stored & 0x0F));
}

// Unpacks one pattern; cells of channels that are not played, and whatever runs past the
// pattern's stored length, are dropped.
void UnpackPattern(const uint8_t* data, size_t size, size_t at, const int* channel_of,
                   int channel_count, uint8_t* to) {
  if (at == 0 || !Holds(size, at, 2)) return;
  size_t end = at + 2 + Word(data + at);
  if (end > size) end = size;
  size_t pos = at + 2;
  int row = 0;
  while (row < kRowsPerPattern && pos < end) {
    const uint8_t what = data[pos++];
    if (what == 0) {
      ++row;
      continue;
    }
    const size_t needed =
        ((what & 0x20) ? 2 : 0) + ((what & 0x40) ? 1 : 0) + ((what & 0x80) ? 2 : 0);
    if (needed > end - pos) return;
    const uint8_t* field = data + pos;
    pos += needed;
    const int channel = channel_of[what & 0x1F];
    if (channel < 0) continue;
    uint8_t* cell = to + (row * channel_count + channel) * kUnpackedCellBytes;
    if (what & 0x20) {
      cell[0] = NoteOf(field[0]);
      cell[1] = field[1] <= kMaxSamples ? field[1] : 0;
      field += 2;
    }
    if (what & 0x40) {
      cell[2] = field[0] <= 64 ? static_cast<uint8_t>(field[0] + 1) : 0;
      field += 1;
    }
    if (what & 0x80) {
      cell[3] = field[0];
      cell[4] = field[1];
    }
  }
}

}  // namespace

LoadError ParseScreamTracker(const uint8_t* data, size_t size, Module& parsed) {
  if (size < kHeaderBytes) return LoadError::kTruncated;
  const size_t order_entries = Word(data + 0x20);
  const size_t sample_count = Word(data + 0x22);
  const size_t pattern_count = Word(data + 0x24);
  const size_t pointers_at = kHeaderBytes + order_entries;
  const bool panning_table = data[0x35] == kReadPanningTable;
  if (!Holds(size, pointers_at, 2 * (sample_count + pattern_count) + (panning_table ? 32 : 0))) {
    return LoadError::kTruncated;
  }

  std::memcpy(parsed.title, data, 28);
  Rules& rules = parsed.rules;
  rules.effects = EffectSet::kScreamTracker;
  scream::UsePitchAndOrders(rules);
  rules.skip_order = kSkipMarker;
  const uint32_t flags = Word(data + 0x26);
  // Version 3.00 of the tracker slid volumes on every tick; later ones keep it as a flag.
  rules.fast_volume_slides = (flags & 0x40) != 0 || Word(data + 0x28) == 0x1300;
  rules.amiga_limits = (flags & 0x10) != 0;
  rules.loop_start_per_pattern = true;
  rules.period_held_at_highest = true;
  rules.global_volume = data[0x30] > 64 ? 64 : data[0x30];
  if (data[0x31] != 0 && data[0x31] != 255) rules.initial_speed = data[0x31];
  if (data[0x32] >= 33) rules.initial_tempo = data[0x32];

  // Channels are numbered as the patterns number them, up to the last PCM channel enabled.
  int channel_of[kChannelSettings];
  int channel_count = 0;
  for (int c = 0; c < kChannelSettings; ++c) {
    channel_of[c] = data[0x40 + c] < kFirstNonPcmSetting ? c : -1;
    if (channel_of[c] >= 0) channel_count = c + 1;
  }
  if (channel_count == 0) return LoadError::kTruncated;
  parsed.channel_count = channel_count;
  const bool stereo = (data[0x33] & kStereoBit) != 0;
  const uint8_t* pans = data + pointers_at + 2 * (sample_count + pattern_count);
  for (int c = 0; c < channel_count; ++c) {
    // Scream Tracker's places run 0..15; its default puts channels 1-8 at 3 and 9-16 at 12.
    int place = data[0x40 + c] < 8 ? 3 : 12;
    if (panning_table && (pans[c] & 0x20) != 0) place = pans[c] & 0x0F;
    parsed.panning[c] = static_cast<uint16_t>(stereo ? place * kPanRight / 15 : kPanRight / 2);
  }

  if (!ReadOrderList(data + kHeaderBytes, order_entries, parsed)) return LoadError::kTruncated;
  parsed.pattern_count =
      static_cast<int>(pattern_count < kSkipMarker ? pattern_count : kSkipMarker);

  SampleSource sources[kMaxSamples];
  uint64_t frames = 0;
  const int samples = static_cast<int>(sample_count < kMaxSamples ? sample_count : kMaxSamples);
  for (int i = 0; i < samples; ++i) {
    Sample& sample = parsed.samples[i];
    sources[i] =
        ReadSampleHeader(data, size, Word(data + pointers_at + 2 * i) * size_t{16}, &sample);
    sample.start = static_cast<uint32_t>(frames);
    frames += sample.length + LoopRoom(sample, false);
  }
  if (MoreFramesThanTheFileHolds(frames, size, kMostFramesPerByte)) return LoadError::kTruncated;

  const size_t pattern_bytes = parsed.PatternBytes();
  parsed.patterns.reset(new (std::nothrow) uint8_t[parsed.pattern_count * pattern_bytes + 1]());
  parsed.wide_sample_memory.reset(new (std::nothrow)
                                      int16_t[static_cast<size_t>(frames) + kSampleGuardBytes]());
  if (!parsed.patterns || !parsed.wide_sample_memory) return LoadError::kOutOfMemory;
  const bool unsigned_samples = Word(data + 0x2A) == 2;
  for (int i = 0; i < samples; ++i) {
    int16_t* to = parsed.wide_sample_memory.get() + parsed.samples[i].start;
    if (sources[i].adpcm) {
      UnpackAdpcm(data, sources[i], to);
    } else {
      WidenSample(data, sources[i], unsigned_samples, to);
    }
    LayOutLoop(parsed.samples[i], false, to);
  }
  parsed.sample_memory_size = static_cast<uint32_t>(frames);
  const uint8_t* pattern_pointers = data + pointers_at + 2 * sample_count;
  for (int p = 0; p < parsed.pattern_count; ++p) {
    UnpackPattern(data, size, Word(pattern_pointers + 2 * p) * size_t{16}, channel_of,
                  channel_count, parsed.patterns.get() + p * pattern_bytes);
  }

  return LoadError::kNone;
}

}  // namespace velquor::music
