// Reads a 31-sample module: ProTracker's four channels, or the layouts other trackers saved with
// more, told apart by the signature at byte 1080. Nothing in the file is trusted: each field is
// checked against what the file really holds, and what trackers themselves played is repaired
// instead of refused (samples cut short by the end of the file, loops running past a sample's end,
// volumes above 64, song lengths outside 1..128, order entries naming patterns that are not there).
#include <cstring>
#include <new>

#include "module.h"

namespace velquor::music {
namespace {

constexpr size_t kSampleHeadersAt = 20;
constexpr size_t kSampleHeaderBytes = 30;
constexpr size_t kSongLengthAt = 950;
constexpr size_t kRestartAt = 951;
constexpr size_t kOrdersAt = 952;
constexpr size_t kSignatureAt = 1080;
constexpr size_t kPatternsAt = 1084;
constexpr int kStoredOrders = 128;

uint32_t BigEndianWord(const uint8_t* bytes) {
  return (uint32_t{bytes[0]} << 8) | bytes[1];
}

// How a signature says the patterns are laid out.
struct Layout {
  int channels = 0;  // 0: not a signature this loader knows
  // Startrekker's eight channels: each pattern is two four-channel halves one after the other,
  // and the orders count in halves.
  bool split_halves = false;
};

int Digit(uint8_t c) {
  return c >= '0' && c <= '9' ? c - '0' : -1;
}

Layout LayoutOf(const uint8_t* signature) {
  static const struct {
    char text[5];
    Layout layout;
  } kNamed[] = {{"M.K.", {4}}, {"M!K!", {4}}, {"FLT4", {4}}, {"4CHN", {4}},
                {"CD81", {8}}, {"OKTA", {8}}, {"OCTA", {8}}, {"FLT8", {8, true}}};
  for (const auto& named : kNamed) {
    if (std::memcmp(signature, named.text, 4) == 0) return named.layout;
  }
  // "xCHN" (2..9 channels) and "xxCH" or "xxCN" (10..32).
  const int ones = Digit(signature[0]);
  if (ones >= 2 && std::memcmp(signature + 1, "CHN", 3) == 0) return Layout{ones};
  const int tens = Digit(signature[1]);
  if (ones >= 0 && tens >= 0 && signature[2] == 'C' &&
      (signature[3] == 'H' || signature[3] == 'N')) {
    const int channels = ones * 10 + tens;
    if (channels >= 10 && channels <= kMaxChannels) return Layout{channels};
  }
  return Layout{};
}

// Highest pattern number among `count` order entries, plus one; entries of 128 and above cannot
// name a pattern and count for nothing.
int PatternsNamed(const uint8_t* orders, int count) {
  int patterns = 0;
  for (int i = 0; i < count; ++i) {
    if (orders[i] < kStoredOrders && orders[i] + 1 > patterns) patterns = orders[i] + 1;
  }
  return patterns;
}

// Fits a sample header's lengths, in words, to the `available` bytes the file holds for it.
Sample ReadSample(const uint8_t* header, uint32_t start, uint32_t available) {
  Sample sample;
  sample.start = start;
  uint32_t length = BigEndianWord(header + 22) * 2;
  sample.length = length < available ? length : available & ~1u;
  sample.finetune = header[24] & 0x0F;
  sample.volume = header[25] > 64 ? 64 : header[25];
  const uint32_t loop_start = BigEndianWord(header + 26) * 2;
  uint32_t loop_length = BigEndianWord(header + 28) * 2;
  // Trackers played a loop running past the end as far as the sample reaches; a loop starting at
  // or after the end plays nothing and is dropped.
  if (loop_length > 2 && loop_start < sample.length) {
    if (loop_start + loop_length > sample.length) loop_length = sample.length - loop_start;
    if (loop_length > 2) {
      sample.loop_start = loop_start;
      sample.loop_length = loop_length;
    }
  }
  return sample;
}

// Copies the patterns, putting the halves of a split layout side by side in each row.
void CopyPatterns(const uint8_t* from, const Layout& layout, int pattern_count, uint8_t* to) {
  const size_t pattern_bytes = size_t{kRowsPerPattern} * layout.channels * kCellBytes;
  if (!layout.split_halves) {
    std::memcpy(to, from, pattern_count * pattern_bytes);
    return;
  }
  const size_t half_row = size_t{4} * kCellBytes;
  const size_t half_bytes = kRowsPerPattern * half_row;
  for (int pattern = 0; pattern < pattern_count; ++pattern) {
    for (int row = 0; row < kRowsPerPattern; ++row) {
      for (int half = 0; half < 2; ++half) {
        std::memcpy(to + pattern * pattern_bytes + (2 * row + half) * half_row,
                    from + (2 * pattern + half) * half_bytes + row * half_row, half_row);
      }
    }
  }
}

}  // namespace

LoadError ParseProTracker(const uint8_t* data, size_t size, Module& parsed) {
  if (size < kPatternsAt) return LoadError::kUnknownFormat;
  const Layout layout = LayoutOf(data + kSignatureAt);
  if (layout.channels == 0) return LoadError::kUnknownFormat;
  int order_count = data[kSongLengthAt];
  if (order_count == 0) order_count = 1;
  if (order_count > kStoredOrders) order_count = kStoredOrders;
  uint8_t orders[kStoredOrders];
  std::memcpy(orders, data + kOrdersAt, kStoredOrders);
  if (layout.split_halves) {
    for (uint8_t& entry : orders) {
      if (entry < kStoredOrders) entry /= 2;
    }
  }
  const size_t pattern_bytes = size_t{kRowsPerPattern} * layout.channels * kCellBytes;

  // Trackers store every pattern up to the highest one in all 128 entries; some files leave junk
  // in the entries past the song's end, so when the file is too short for that many, only the
  // played entries count. An order naming a pattern beyond those plays empty rows.
  const size_t room_for_patterns = (size - kPatternsAt) / pattern_bytes;
  int pattern_count = PatternsNamed(orders, kStoredOrders);
  if (static_cast<size_t>(pattern_count) > room_for_patterns) {
    pattern_count = PatternsNamed(orders, order_count);
    if (static_cast<size_t>(pattern_count) > room_for_patterns) return LoadError::kTruncated;
  }
  const size_t samples_at = kPatternsAt + static_cast<size_t>(pattern_count) * pattern_bytes;

  std::memcpy(parsed.title, data, 20);
  std::memcpy(parsed.orders, orders, kStoredOrders);
  parsed.order_count = order_count;
  parsed.protracker_signature = std::memcmp(data + kSignatureAt, "M.K.", 4) == 0;
  // ProTracker writes 127 here and always goes back to the first order; older trackers stored the
  // order to go back to.
  parsed.restart_order = data[kRestartAt] < order_count ? data[kRestartAt] : 0;
  parsed.pattern_count = pattern_count;
  parsed.channel_count = layout.channels;
  // The Amiga's order, left, right, right, left, repeated across the channels.
  for (int channel = 0; channel < layout.channels; ++channel) {
    parsed.panning[channel] = (channel & 3) == 0 || (channel & 3) == 3 ? kPanLeft : kPanRight;
  }

  uint32_t sample_bytes = 0;
  for (int i = 0; i < kSamples; ++i) {
    const size_t offset = samples_at + sample_bytes;
    const uint32_t available = offset < size ? static_cast<uint32_t>(size - offset) : 0;
    parsed.samples[i] =
        ReadSample(data + kSampleHeadersAt + i * kSampleHeaderBytes, sample_bytes, available);
    sample_bytes += parsed.samples[i].length;
  }

  parsed.patterns.reset(new (std::nothrow)
                            uint8_t[static_cast<size_t>(pattern_count) * pattern_bytes + 1]);
  parsed.sample_memory.reset(new (std::nothrow) int8_t[sample_bytes + kSampleGuardBytes]);
  parsed.wide_sample_memory.reset(new (std::nothrow) int16_t[sample_bytes + kSampleGuardBytes]);
  if (!parsed.patterns || !parsed.sample_memory || !parsed.wide_sample_memory) {
    return LoadError::kOutOfMemory;
  }
  CopyPatterns(data + kPatternsAt, layout, pattern_count, parsed.patterns.get());
  std::memcpy(parsed.sample_memory.get(), data + samples_at, sample_bytes);
  std::memset(parsed.sample_memory.get() + sample_bytes, 0, kSampleGuardBytes);
  for (uint32_t i = 0; i < sample_bytes + kSampleGuardBytes; ++i) {
    parsed.wide_sample_memory[i] = static_cast<int16_t>(parsed.sample_memory[i] * 256);
  }
  parsed.sample_memory_size = sample_bytes;

  return LoadError::kNone;
}

}  // namespace velquor::music
