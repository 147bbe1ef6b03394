// Reads a 31-sample, four-channel module. Nothing in the file is trusted: each field is checked
// against what the file really holds, and what trackers themselves played is repaired instead of
// refused (samples cut short by the end of the file, loops running past a sample's end, volumes
// above 64, song lengths outside 1..128, order entries naming patterns that are not there).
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

uint32_t BigEndianWord(const uint8_t* bytes) {
  return (uint32_t{bytes[0]} << 8) | bytes[1];
}

bool IsFourChannelSignature(const uint8_t* signature) {
  static const char kSignatures[][5] = {"M.K.", "M!K!", "FLT4", "4CHN"};
  for (const char* known : kSignatures) {
    if (std::memcmp(signature, known, 4) == 0) return true;
  }
  return false;
}

// Highest pattern number among `count` order entries, plus one; entries of 128 and above cannot
// name a pattern and count for nothing.
int PatternsNamed(const uint8_t* orders, int count) {
  int patterns = 0;
  for (int i = 0; i < count; ++i) {
    if (orders[i] < kMaxOrders && orders[i] + 1 > patterns) patterns = orders[i] + 1;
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

}  // namespace

Cell Module::CellAt(int order, int row, int channel) const {
  const int pattern = orders[order];
  if (pattern >= pattern_count) return Cell{};
  const uint8_t* bytes =
      &patterns[static_cast<size_t>(pattern) * kPatternBytes + (row * kChannels + channel) * 4];
  Cell cell;
  cell.note_word = static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
  cell.sample = static_cast<uint8_t>((bytes[0] & 0xF0) | (bytes[2] >> 4));
  cell.effect = bytes[2] & 0x0F;
  cell.parameter = bytes[3];
  return cell;
}

LoadError ParseModule(const uint8_t* data, size_t size, Module* module) {
  if (data == nullptr || size < kPatternsAt || !IsFourChannelSignature(data + kSignatureAt)) {
    return LoadError::kUnknownFormat;
  }
  int order_count = data[kSongLengthAt];
  if (order_count == 0) order_count = 1;
  if (order_count > kMaxOrders) order_count = kMaxOrders;
  const uint8_t* orders = data + kOrdersAt;

  // Trackers store every pattern up to the highest one in all 128 entries; some files leave junk
  // in the entries past the song's end, so when the file is too short for that many, only the
  // played entries count. An order naming a pattern beyond those plays empty rows.
  const size_t room_for_patterns = (size - kPatternsAt) / kPatternBytes;
  int pattern_count = PatternsNamed(orders, kMaxOrders);
  if (static_cast<size_t>(pattern_count) > room_for_patterns) {
    pattern_count = PatternsNamed(orders, order_count);
    if (static_cast<size_t>(pattern_count) > room_for_patterns) return LoadError::kTruncated;
  }
  const size_t samples_at = kPatternsAt + static_cast<size_t>(pattern_count) * kPatternBytes;

  Module parsed;
  std::memcpy(parsed.title, data, 20);
  for (char& c : parsed.title) {
    if (c != 0 && (c < 32 || c > 126)) c = ' ';
  }
  std::memcpy(parsed.orders, orders, kMaxOrders);
  parsed.order_count = order_count;
  parsed.protracker_signature = std::memcmp(data + kSignatureAt, "M.K.", 4) == 0;
  // ProTracker writes 127 here and always goes back to the first order; older trackers stored the
  // order to go back to.
  parsed.restart_order = data[kRestartAt] < order_count ? data[kRestartAt] : 0;
  parsed.pattern_count = pattern_count;

  uint32_t sample_bytes = 0;
  for (int i = 0; i < kSamples; ++i) {
    const size_t offset = samples_at + sample_bytes;
    const uint32_t available = offset < size ? static_cast<uint32_t>(size - offset) : 0;
    parsed.samples[i] =
        ReadSample(data + kSampleHeadersAt + i * kSampleHeaderBytes, sample_bytes, available);
    sample_bytes += parsed.samples[i].length;
  }

  parsed.patterns.reset(new (std::nothrow)
                            uint8_t[static_cast<size_t>(pattern_count) * kPatternBytes + 1]);
  parsed.sample_memory.reset(new (std::nothrow) int8_t[sample_bytes + kSampleGuardBytes]);
  if (!parsed.patterns || !parsed.sample_memory) return LoadError::kOutOfMemory;
  std::memcpy(parsed.patterns.get(), data + kPatternsAt,
              static_cast<size_t>(pattern_count) * kPatternBytes);
  std::memcpy(parsed.sample_memory.get(), data + samples_at, sample_bytes);
  std::memset(parsed.sample_memory.get() + sample_bytes, 0, kSampleGuardBytes);
  parsed.sample_memory_size = sample_bytes;

  *module = std::move(parsed);
  return LoadError::kNone;
}

}  // namespace velquor::music
