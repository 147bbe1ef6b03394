/*
 * Collects a module description through chained setters, then lays it out as file bytes in one go.
 * The setters only store what they are given, so they may come in any order, and a later note in
 * the same cell replaces the earlier one. Build leaves that state unchanged: it settles the number
 * of patterns, writes the header and order table, packs each pattern from a grid of cells, and
 * ends with the instruments, each followed by its sample if it has one.
 */
#include "xm_builder.h"

#include <algorithm>

#include "file_bytes.h"

namespace velquor::music::testing {

XmBuilder& XmBuilder::Title(const std::string& title) {
  title_ = title;
  return *this;
}

XmBuilder& XmBuilder::Tracker(const std::string& tracker) {
  tracker_ = tracker;
  return *this;
}

XmBuilder& XmBuilder::Channels(int count) {
  channels_ = count;
  return *this;
}

XmBuilder& XmBuilder::Speed(int speed) {
  speed_ = speed;
  return *this;
}

XmBuilder& XmBuilder::Tempo(int tempo) {
  tempo_ = tempo;
  return *this;
}

XmBuilder& XmBuilder::AmigaFrequencies() {
  linear_ = false;
  return *this;
}

XmBuilder& XmBuilder::Rows(int pattern, int rows) {
  // Patterns skipped over get the default of 64 rows: Rows(1, 24) on a fresh builder leaves {64,
  // 24}.
  if (rows_.size() <= static_cast<size_t>(pattern)) rows_.resize(pattern + 1, 64);
  rows_[pattern] = rows;
  return *this;
}

XmBuilder& XmBuilder::Instrument(int number, const XmInstrument& setup) {
  // Numbers count from 1. Skipped ones become default instruments of length 0, which Build writes
  // without a sample.
  if (instruments_.size() < static_cast<size_t>(number)) instruments_.resize(number);
  instruments_[number - 1] = setup;
  return *this;
}

XmBuilder& XmBuilder::Orders(const std::vector<int>& orders, int restart) {
  orders_ = orders;
  restart_ = restart;
  return *this;
}

XmBuilder& XmBuilder::Note(int pattern, int row, int channel, const XmCell& cell) {
  cells_.push_back(Placed{pattern, row, channel, cell});
  return *this;
}

std::vector<uint8_t> XmBuilder::Build() const {
  // The count has to cover each pattern that is ordered, sized or written to, so the highest of
  // the three wins. The order list must not be empty, because its maximum is dereferenced.
  int patterns = *std::max_element(orders_.begin(), orders_.end()) + 1;
  patterns = std::max(patterns, static_cast<int>(rows_.size()));
  for (const Placed& placed : cells_) patterns = std::max(patterns, placed.pattern + 1);

  std::vector<uint8_t> bytes;
  AddText(bytes, "Extended Module: ", 17);
  AddText(bytes, title_, 20);
  bytes.push_back(0x1A);
  AddText(bytes, tracker_, 20);
  AddWord(bytes, 0x0104);
  // The size counts from this field on: 4 bytes for itself, eight words and 256 order slots, 4 +
  // 16 + 256 = 276.
  AddLong(bytes, 276);
  AddWord(bytes, static_cast<int>(orders_.size()));
  AddWord(bytes, restart_);
  AddWord(bytes, channels_);
  AddWord(bytes, patterns);
  AddWord(bytes, static_cast<int>(instruments_.size()));
  AddWord(bytes, linear_ ? 1 : 0);
  AddWord(bytes, speed_);
  AddWord(bytes, tempo_);
  for (int i = 0; i < 256; ++i) {
    bytes.push_back(i < static_cast<int>(orders_.size()) ? static_cast<uint8_t>(orders_[i]) : 0);
  }

  for (int pattern = 0; pattern < patterns; ++pattern) {
    const int rows = pattern < static_cast<int>(rows_.size()) ? rows_[pattern] : 64;
    std::vector<XmCell> grid(static_cast<size_t>(rows) * channels_);
    for (const Placed& placed : cells_) {
      // The index is not checked, so row and channel must lie inside this pattern's grid.
      if (placed.pattern == pattern) grid[placed.row * channels_ + placed.channel] = placed.cell;
    }
    std::vector<uint8_t> packed;
    for (const XmCell& cell : grid) {
      const int fields[5] = {cell.note, cell.instrument, cell.volume, cell.effect, cell.parameter};
      // The top bit marks a packed cell, and bits 0 to 4 tell which fields follow. A lone key-off
      // becomes 0x81 0x61, an empty cell the single byte 0x80.
      uint8_t what = 0x80;
      for (int i = 0; i < 5; ++i) {
        if (fields[i] != 0) what = static_cast<uint8_t>(what | (1 << i));
      }
      packed.push_back(what);
      for (int i = 0; i < 5; ++i) {
        if (fields[i] != 0) packed.push_back(static_cast<uint8_t>(fields[i]));
      }
    }
    // The pattern header's own size: 4 + 1 + 2 + 2 bytes, without the packed cells.
    AddLong(bytes, 9);
    bytes.push_back(0);
    AddWord(bytes, rows);
    AddWord(bytes, static_cast<int>(packed.size()));
    bytes.insert(bytes.end(), packed.begin(), packed.end());
  }

  for (const XmInstrument& instrument : instruments_) {
    const bool has_sample = instrument.length > 0;
    // Without a sample the header ends after the sample count: 4 + 22 + 1 + 2 = 29 bytes.
    AddLong(bytes, has_sample ? 263 : 29);
    AddText(bytes, "", 22);
    bytes.push_back(0);
    AddWord(bytes, has_sample ? 1 : 0);
    if (!has_sample) continue;
    AddLong(bytes, 40);
    for (int note = 0; note < 96; ++note) bytes.push_back(0);
    const auto add_points = [&bytes](const std::vector<XmEnvelopePoint>& envelope) {
      for (int point = 0; point < 12; ++point) {
        const bool used = point < static_cast<int>(envelope.size());
        AddWord(bytes, used ? envelope[point].tick : 0);
        AddWord(bytes, used ? envelope[point].value : 0);
      }
    };
    add_points(instrument.volume_envelope);
    add_points(instrument.panning_envelope);
    bytes.push_back(static_cast<uint8_t>(instrument.volume_envelope.size()));
    bytes.push_back(static_cast<uint8_t>(instrument.panning_envelope.size()));
    for (const int sustain : {instrument.sustain, instrument.panning_sustain}) {
      // No sustain (-1) is stored as point 0; only the flag byte below tells it from a real
      // sustain at point 0.
      bytes.push_back(static_cast<uint8_t>(sustain < 0 ? 0 : sustain));
      bytes.push_back(0);  // no loop
      bytes.push_back(0);
    }
    const auto flags = [](const std::vector<XmEnvelopePoint>& envelope, int sustain) {
      return static_cast<uint8_t>(envelope.empty() ? 0 : 1 | (sustain >= 0 ? 2 : 0));
    };
    bytes.push_back(flags(instrument.volume_envelope, instrument.sustain));
    bytes.push_back(flags(instrument.panning_envelope, instrument.panning_sustain));
    bytes.push_back(0);
    bytes.push_back(static_cast<uint8_t>(instrument.vibrato_sweep));
    bytes.push_back(static_cast<uint8_t>(instrument.vibrato_depth));
    bytes.push_back(static_cast<uint8_t>(instrument.vibrato_rate));
    AddWord(bytes, instrument.fadeout);
    AddText(bytes, "", 22);  // reserved, to the usual 263 bytes

    const int unit = instrument.sixteen_bit ? 2 : 1;
    // The file counts these three in bytes, the builder in frames: 3000 frames of 16 bits give
    // 6000.
    AddLong(bytes, instrument.length * unit);
    AddLong(bytes, instrument.loop_start * unit);
    AddLong(bytes, instrument.loop_length * unit);
    bytes.push_back(static_cast<uint8_t>(instrument.volume));
    bytes.push_back(static_cast<uint8_t>(instrument.fine_tune));
    // Without a loop length, ping_pong has no effect.
    bytes.push_back(
        static_cast<uint8_t>((instrument.loop_length > 0 ? (instrument.ping_pong ? 2 : 1) : 0) |
                             (instrument.sixteen_bit ? 0x10 : 0)));
    bytes.push_back(static_cast<uint8_t>(instrument.panning));
    bytes.push_back(static_cast<uint8_t>(instrument.relative_note));
    bytes.push_back(0);
    AddText(bytes, "", 22);
    int previous = 0;
    for (int i = 0; i < instrument.length; ++i) {
      const int value = (instrument.fill != 0 ? instrument.fill : i % 100 - 50) *
                        (instrument.sixteen_bit ? 256 : 1);
      if (instrument.sixteen_bit) {
        // Each frame is stored as its difference from the one before, wrapped to the sample's
        // width. The 16-bit ramp starts at -50 * 256 = -12800, stored as 0xCE00, and then rises by
        // 256 a frame.
        AddWord(bytes, (value - previous) & 0xFFFF);
      } else {
        bytes.push_back(static_cast<uint8_t>(value - previous));
      }
      previous = value;
    }
  }
  return bytes;
}

}  // namespace velquor::music::testing
