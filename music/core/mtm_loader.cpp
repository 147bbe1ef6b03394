// Reads a MultiTracker module ("MTM" and a version byte at the start) into the same module
// description as every other format. MultiTracker saves each channel's 64 rows as a track of its
// own and builds a pattern from a list of track numbers, one per channel, so that patterns share
// tracks; the loader copies the tracks into whole patterns. Its effects are ProTracker's, but it
// was a PC tracker: notes span more octaves than the Amiga's table and no period limit applies.
// The module is therefore played by the PC trackers' rules of this engine, Scream Tracker's, with
// each ProTracker effect written as the Scream Tracker effect that does the same; the few whose
// parameter 0 means something else there (no slide, rather than the last parameter) are given
// as what they do. Nothing in the file is trusted: a file that ends before its tracks and
// pattern lists is refused, a track number past the tracks plays empty rows, and samples are cut
// to what the file holds after the comment, which is skipped.
#include <cstring>
#include <new>

#include "little_endian.h"
#include "module.h"
#include "scream_letters.h"

namespace velquor::music {
namespace {

constexpr size_t kHeaderBytes = 66;
constexpr size_t kSampleHeaderBytes = 37;
constexpr size_t kOrderBytes = 128;
constexpr size_t kTrackRows = 64;
constexpr size_t kTrackBytes = kTrackRows * 3;
constexpr size_t kSequenceChannels = 32;
constexpr uint8_t kMajorVersion = 0x10;
// MultiTracker's pitch 1 is the note Scream Tracker numbers 26 (C#2).
constexpr int kPitchToNote = 25;

using namespace scream;

struct Effect {
  uint8_t letter = 0;
  uint8_t parameter = 0;
};

// A ProTracker volume slide's parameter as Scream Tracker's D reads it: a slide up wins over a
// slide down given beside it, and neither nibble is taken as a fine slide.
uint8_t VolumeSlide(uint8_t parameter) {
  return (parameter & 0xF0) != 0 ? parameter & 0xF0 : parameter;
}

// The Exy effects; those the engine has no use for (the Amiga's filter, glissando, finetune,
// inverting loops) are dropped, and so are pattern loops, which MultiTracker's players passed
// over.
Effect ExtendedEffect(uint8_t parameter) {
  const uint8_t x = parameter & 0x0F;
  switch (parameter >> 4) {
    case 0x1:
      return x != 0 ? Effect{kSlideUp, static_cast<uint8_t>(0xF0 | x)} : Effect{};
    case 0x2:
      return x != 0 ? Effect{kSlideDown, static_cast<uint8_t>(0xF0 | x)} : Effect{};
    case 0x4:
      return {kSpecial, static_cast<uint8_t>(0x30 | x)};
    case 0x7:
      return {kSpecial, static_cast<uint8_t>(0x40 | x)};
    case 0x8:
      return {kSpecial, static_cast<uint8_t>(0x80 | x)};
    case 0x9:
      return x != 0 ? Effect{kRetrigger, x} : Effect{};
    case 0xA:
      return x != 0 ? Effect{kVolumeSlide, static_cast<uint8_t>((x << 4) | 0x0F)} : Effect{};
    case 0xB:
      return x != 0 ? Effect{kVolumeSlide, static_cast<uint8_t>(0xF0 | x)} : Effect{};
    case 0xC:
    case 0xD:
    case 0xE:
      return {kSpecial, parameter};
    default:
      return {};
  }
}

// A ProTracker effect as the Scream Tracker effect that does the same; Cxx goes to the volume
// column instead.
Effect ScreamEffect(uint8_t effect, uint8_t parameter) {
  switch (effect) {
    case 0x0:
      return parameter != 0 ? Effect{kArpeggio, parameter} : Effect{};
    case 0x1:
    case 0x2: {
      // Scream Tracker reads E and F parameters from 0xE0 up as fine slides.
      const uint8_t speed = parameter < 0xE0 ? parameter : 0xDF;
      if (speed == 0) return {};
      return {effect == 0x1 ? kSlideUp : kSlideDown, speed};
    }
    case 0x3:
      return {kTonePortamento, parameter};
    case 0x4:
      return {kVibrato, parameter};
    case 0x5:
      return parameter != 0 ? Effect{kPortamentoVolume, VolumeSlide(parameter)}
                            : Effect{kTonePortamento, 0};
    case 0x6:
      return parameter != 0 ? Effect{kVibratoVolume, VolumeSlide(parameter)} : Effect{kVibrato, 0};
    case 0x7:
      return {kTremolo, parameter};
    case 0x8:
      return {kPanning, static_cast<uint8_t>(parameter * 0x80 / 0xFF)};
    case 0x9:
      return {kOffset, parameter};
    case 0xA:
      return parameter != 0 ? Effect{kVolumeSlide, VolumeSlide(parameter)} : Effect{};
    case 0xB:
      return {kJump, parameter};
    case 0xD:
      return {kBreak, parameter};
    case 0xE:
      return ExtendedEffect(parameter);
    case 0xF:
      if (parameter == 0) return {};
      return {parameter < 0x20 ? kSpeed : kTempo, parameter};
    default:
      return {};
  }
}

// One track entry (pitch in the high six bits, then the sample in six, the effect in four, and
// its parameter) into an unpacked cell.
void UnpackEntry(const uint8_t* entry, int sample_count, uint8_t* cell) {
  const int pitch = entry[0] >> 2;
  const int sample = ((entry[0] & 0x03) << 4) | (entry[1] >> 4);
  const uint8_t effect = entry[1] & 0x0F;
  if (pitch != 0) cell[0] = static_cast<uint8_t>(pitch + kPitchToNote);
  if (sample <= sample_count) cell[1] = static_cast<uint8_t>(sample);
  if (effect == 0xC) {
    cell[2] = static_cast<uint8_t>((entry[2] > 64 ? 64 : entry[2]) + 1);
    return;
  }
  const Effect converted = ScreamEffect(effect, entry[2]);
  cell[3] = converted.letter;
  cell[4] = converted.parameter;
}

// A ProTracker finetune (0..7, then -8..-1 as 8..15) as a frequency at C-4: eighths of a
// semitone each.
constexpr uint16_t kFinetuneMiddleC[16] = {8363, 8413, 8463, 8529, 8581, 8651, 8723, 8757,
                                           7895, 7941, 7985, 8046, 8107, 8169, 8232, 8280};

// A sample's header fitted to the `available` bytes the file holds for it; 16-bit samples count
// in frames of two bytes.
Sample ReadSample(const uint8_t* header, uint32_t start, size_t available) {
  Sample sample;
  sample.start = start;
  const bool wide = (header[36] & 1) != 0;
  const uint32_t frame_bytes = wide ? 2 : 1;
  uint32_t length = Long(header + 22) / frame_bytes;
  if (length > available / frame_bytes) length = static_cast<uint32_t>(available / frame_bytes);
  sample.length = length;
  sample.middle_c = kFinetuneMiddleC[header[34] & 0x0F];
  sample.volume = header[35] > 64 ? 64 : header[35];
  const uint32_t loop_start = Long(header + 26) / frame_bytes;
  uint32_t loop_end = Long(header + 30) / frame_bytes;
  if (loop_end > length) loop_end = length;
  sample.loop_length = 0;
  // A loop of four bytes or fewer is none: modules converted from ProTracker mark "no loop" so.
  if (loop_end > loop_start && loop_end - loop_start > 4 / frame_bytes) {
    sample.loop_start = loop_start;
    sample.loop_length = loop_end - loop_start;
  }
  return sample;
}

}  // namespace

LoadError ParseMultiTracker(const uint8_t* data, size_t size, Module& parsed) {
  // Version 1.x, the only one the tracker wrote.
  if ((data[3] & 0xF0) != kMajorVersion) return LoadError::kUnknownFormat;
  if (size < kHeaderBytes) return LoadError::kTruncated;
  const size_t track_count = Word(data + 24);
  const size_t pattern_count = size_t{data[26]} + 1;
  const int order_count =
      data[27] + 1 < static_cast<int>(kOrderBytes) ? data[27] + 1 : static_cast<int>(kOrderBytes);
  const size_t comment_bytes = Word(data + 28);
  const int sample_count = data[30];
  const int rows = data[32] == 0 || data[32] > kTrackRows ? kTrackRows : data[32];
  const int channel_count = data[33];
  if (channel_count == 0 || channel_count > kMaxChannels) return LoadError::kUnknownFormat;
  const size_t orders_at = kHeaderBytes + sample_count * kSampleHeaderBytes;
  const size_t tracks_at = orders_at + kOrderBytes;
  const size_t sequence_at = tracks_at + track_count * kTrackBytes;
  const size_t comment_at = sequence_at + pattern_count * kSequenceChannels * 2;
  if (!Holds(size, 0, comment_at)) return LoadError::kTruncated;

  std::memcpy(parsed.title, data + 4, 20);
  Rules& rules = parsed.rules;
  rules.effects = EffectSet::kScreamTracker;
  scream::UsePitchAndOrders(rules);
  parsed.channel_count = channel_count;
  for (int c = 0; c < channel_count; ++c) {
    parsed.panning[c] = static_cast<uint16_t>((data[34 + c] & 0x0F) * kPanRight / 15);
  }
  parsed.order_count = order_count;
  std::memcpy(parsed.orders, data + orders_at, kOrderBytes);
  parsed.pattern_count = static_cast<int>(pattern_count);
  for (size_t p = 0; p < pattern_count; ++p)
    parsed.rows_of_pattern[p] = static_cast<uint16_t>(rows);

  // Samples follow the comment one after the other.
  const size_t samples_at = comment_at + comment_bytes;
  const int kept = sample_count < kMaxSamples ? sample_count : kMaxSamples;
  uint32_t frames = 0;
  size_t at = samples_at;
  for (int i = 0; i < kept; ++i) {
    const uint8_t* header = data + kHeaderBytes + i * kSampleHeaderBytes;
    const size_t available = at < size ? size - at : 0;
    parsed.samples[i] = ReadSample(header, frames, available);
    frames += parsed.samples[i].length;
    at += parsed.samples[i].length * ((header[36] & 1) != 0 ? 2 : 1);
  }

  const size_t pattern_bytes = parsed.PatternBytes();
  parsed.patterns.reset(new (std::nothrow) uint8_t[pattern_count * pattern_bytes + 1]());
  parsed.wide_sample_memory.reset(new (std::nothrow) int16_t[size_t{frames} + kSampleGuardBytes]());
  if (!parsed.patterns || !parsed.wide_sample_memory) return LoadError::kOutOfMemory;
  parsed.sample_memory_size = frames;

  // The samples are unsigned: 8-bit ones widened, 16-bit ones little-endian.
  at = samples_at;
  for (int i = 0; i < kept; ++i) {
    const Sample& sample = parsed.samples[i];
    const bool wide = (data[kHeaderBytes + i * kSampleHeaderBytes + 36] & 1) != 0;
    int16_t* to = parsed.wide_sample_memory.get() + sample.start;
    for (uint32_t f = 0; f < sample.length; ++f) {
      const uint32_t raw = wide ? Word(data + at + 2 * size_t{f}) : uint32_t{data[at + f]} << 8;
      to[f] = static_cast<int16_t>(raw ^ 0x8000);
    }
    at += sample.length * (wide ? 2 : 1);
  }

  // Track 0 is the empty one; the file holds tracks 1 onwards.
  for (size_t p = 0; p < pattern_count; ++p) {
    uint8_t* pattern = parsed.patterns.get() + p * pattern_bytes;
    for (int c = 0; c < channel_count; ++c) {
      const size_t track = Word(data + sequence_at + (p * kSequenceChannels + c) * 2);
      if (track == 0 || track > track_count) continue;
      const uint8_t* entries = data + tracks_at + (track - 1) * kTrackBytes;
      for (int row = 0; row < rows; ++row) {
        UnpackEntry(entries + row * 3, kept,
                    pattern + (row * channel_count + c) * kUnpackedCellBytes);
      }
    }
  }
  return LoadError::kNone;
}

}  // namespace velquor::music
