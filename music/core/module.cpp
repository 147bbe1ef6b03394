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

void UnrollPingPong(Sample& sample, int16_t* frames) {
  const uint32_t loop_end = sample.loop_start + sample.loop_length;
  for (uint32_t i = 0; i < sample.loop_length; ++i) {
    frames[loop_end + i] = frames[loop_end - 1 - i];
  }
  sample.loop_length *= 2;
  sample.length = loop_end + sample.loop_length;
}

LoadError ParseModule(const uint8_t* data, size_t size, Module* module) {
  if (data == nullptr) return LoadError::kUnknownFormat;
  Module parsed;
  for (uint16_t& rows : parsed.rows_of_pattern) rows = kRowsPerPattern;
  // FastTracker 2's text, MultiTracker's or Impulse Tracker's signature opens the file; Scream
  // Tracker's signature sits at byte 44; ProTracker's layouts are told at byte 1080.
  const LoadError error = size >= 17 && std::memcmp(data, "Extended Module: ", 17) == 0
                              ? ParseFastTracker(data, size, parsed)
                          : size >= 4 && std::memcmp(data, "MTM", 3) == 0
                              ? ParseMultiTracker(data, size, parsed)
                          : size >= 4 && std::memcmp(data, "IMPM", 4) == 0
                              ? ParseImpulseTracker(data, size, parsed)
                          : size >= 48 && std::memcmp(data + 44, "SCRM", 4) == 0
                              ? ParseScreamTracker(data, size, parsed)
                              : ParseProTracker(data, size, parsed);
  if (error != LoadError::kNone) return error;
  // Titles are shown as they are: control characters become spaces.
  for (char& c : parsed.title) {
    if (c != 0 && (c < 32 || c > 126)) c = ' ';
  }
  *module = std::move(parsed);
  return LoadError::kNone;
}

}  // namespace velquor::music
