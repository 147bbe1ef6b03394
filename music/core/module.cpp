// What every format shares once loaded: reading a cell, and telling the formats apart.
#include "module.h"

#include <cstring>

namespace velquor::music {

Cell Module::CellAt(int order, int row, int channel) const {
  const int pattern = orders[order];
  if (pattern >= pattern_count) return Cell{};
  const bool packed = rules.effects == EffectSet::kProTracker;
  const uint8_t* bytes = &patterns[static_cast<size_t>(pattern) * PatternBytes() +
                                   static_cast<size_t>(row * channel_count + channel) *
                                       (packed ? kCellBytes : kUnpackedCellBytes)];
  Cell cell;
  if (!packed) {
    cell.note = bytes[0];
    cell.sample = bytes[1];
    cell.volume = bytes[2];
    cell.effect = bytes[3];
    cell.parameter = bytes[4];
    return cell;
  }
  cell.note_word = static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
  cell.sample = static_cast<uint8_t>((bytes[0] & 0xF0) | (bytes[2] >> 4));
  cell.effect = bytes[2] & 0x0F;
  cell.parameter = bytes[3];
  return cell;
}

bool ReadOrderList(const uint8_t* entries, size_t count, Module& parsed) {
  constexpr uint8_t kEndOfSong = 255;
  constexpr uint8_t kSkipMarker = 254;
  int order_count = 0;
  bool playable = false;
  while (order_count < static_cast<int>(count) && order_count < kMaxOrders &&
         entries[order_count] != kEndOfSong) {
    parsed.orders[order_count] = entries[order_count];
    if (entries[order_count] != kSkipMarker) playable = true;
    ++order_count;
  }
  parsed.order_count = order_count;
  return playable;
}

bool MoreFramesThanTheFileHolds(uint64_t frames, size_t size, uint32_t per_byte) {
  return frames > uint64_t{size} * per_byte || frames > UINT32_MAX - kSampleGuardBytes;
}

uint32_t LoopRoom(const Sample& sample, bool ping_pong) {
  const uint32_t laid = ping_pong ? 2 * sample.loop_length : sample.loop_length;
  return laid - sample.loop_length + (laid == 0 || laid > 2 ? 0 : 2);
}

void LayOutLoop(Sample& sample, bool ping_pong, int16_t* frames) {
  const uint32_t length = sample.loop_length;
  const uint32_t laid = ping_pong ? 2 * length : length;
  const uint32_t end = length + LoopRoom(sample, ping_pong);
  int16_t* loop = frames + sample.loop_start;
  if (end == length) return;
  for (uint32_t i = length; i < end; ++i)
    loop[i] = i < laid ? loop[2 * length - 1 - i] : loop[i - laid];
  sample.loop_length = end;
  sample.length = sample.loop_start + end;
}

namespace {

using Reader = LoadError (*)(const uint8_t* data, size_t size, Module& parsed);

// Where each format signs its files: FastTracker 2's text, MultiTracker's signature (and the
// version byte after it, which its reader looks at) and Impulse Tracker's open the file; Scream
// Tracker's sits at byte 44. A file the first `needed` bytes of which match none is ProTracker's,
// whose layouts are told at byte 1080.
struct Signature {
  size_t at;
  const char* text;
  size_t needed;
  Reader reader;
};
constexpr Signature kSignatures[] = {{0, "Extended Module: ", 17, ParseFastTracker},
                                     {0, "MTM", 4, ParseMultiTracker},
                                     {0, "IMPM", 4, ParseImpulseTracker},
                                     {44, "SCRM", 48, ParseScreamTracker}};

Reader ReaderFor(const uint8_t* data, size_t size) {
  for (const Signature& signature : kSignatures) {
    if (size >= signature.needed &&
        std::memcmp(data + signature.at, signature.text, std::strlen(signature.text)) == 0) {
      return signature.reader;
    }
  }
  return ParseProTracker;
}

}  // namespace

LoadError ParseModule(const uint8_t* data, size_t size, Module* module) {
  if (data == nullptr) return LoadError::kUnknownFormat;
  Module parsed;
  for (uint16_t& rows : parsed.rows_of_pattern) rows = kRowsPerPattern;
  const LoadError error = ReaderFor(data, size)(data, size, parsed);
  if (error != LoadError::kNone) return error;
  // Titles are shown as they are: control characters become spaces.
  for (char& c : parsed.title) {
    if (c != 0 && (c < 32 || c > 126)) c = ' ';
  }
  *module = std::move(parsed);
  return LoadError::kNone;
}

}  // namespace velquor::music
