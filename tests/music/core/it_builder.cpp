/*
 * Gathers a song's settings, samples, instruments and cells through chained setters, then lays
 * them out as one byte vector in Build. Build writes the header, channel tables and orders,
 * reserves a table of zero offsets, and fills in an entry when it appends the part that entry
 * points to. PatternBytes and SampleBytes produce the bodies; a compressed sample goes through
 * Deltas, ItBits and AddItBlock on the way. SampleData needs Sample called before it, because
 * Sample makes the slot it writes to.
 */
#include "it_builder.h"

#include <algorithm>

#include "file_bytes.h"

namespace velquor::music::testing {
namespace {

constexpr size_t kHeaderBytes = 0xC0;
constexpr size_t kInstrumentBytes = 554;
constexpr size_t kSampleHeaderBytes = 0x50;
// The embedded macros: nine of 32 characters (start, stop, notes and the like), sixteen
// parametered ones (SFx) and 128 fixed ones (Z80..ZFF).
constexpr int kEditHistory = 0x02;
constexpr int kEmbeddedMacros = 0x08;
constexpr size_t kParameteredMacros = 9;
constexpr size_t kMacroBytes = (9 + 16 + 128) * 32;

// The values one compressed channel stores: each frame's change (twice over for the later
// version), in the sample's width.
std::vector<int> Deltas(const std::vector<int>& frames, bool twice, int block) {
  // For frames -50, -49, -48 the single changes are -50, 1, 1 and the doubled ones -50, 51, 0: 51
  // is -49 + 100 + 0, and 0 is -48 + 98 - 50.
  std::vector<int> out;
  int previous = 0, before = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    // A block has to decode on its own, so the history restarts from zero and the first frame is
    // stored as its full value.
    if (i % block == 0) previous = before = 0;
    out.push_back(twice ? frames[i] - 2 * previous + before : frames[i] - previous);
    before = previous;
    previous = frames[i];
  }
  return out;
}

// Compresses one channel at the widest width throughout, which every decoder must read.
void AddCompressed(std::vector<uint8_t>& to, const std::vector<int>& frames, bool wide,
                   bool twice) {
  const int block = wide ? 0x4000 : 0x8000;
  // One bit more than the sample has. At this width a set top bit tells the decoder to change
  // width, so the mask keeps it clear: a change of -99 becomes 157 in nine bits.
  const int width = wide ? 17 : 9;
  const uint32_t mask = wide ? 0xFFFF : 0xFF;
  const std::vector<int> values = Deltas(frames, twice, block);
  for (size_t at = 0; at < values.size(); at += block) {
    ItBits bits;
    for (size_t i = at; i < values.size() && i < at + block; ++i) {
      bits.Put(static_cast<uint32_t>(values[i]) & mask, width);
    }
    // A full block takes 0x4000 * 17 / 8 = 34816 or 0x8000 * 9 / 8 = 36864 bytes, so its size fits
    // the 16-bit count.
    AddItBlock(to, bits);
  }
}

}  // namespace

int16_t ItFrame(int frame) {
  // Frame 0 gives -12800, frame 50 gives 0 and frame 99 gives 12544. Multiples of 256 let
  // SampleBytes divide down to 8 bits without rounding.
  return static_cast<int16_t>((frame % 100 - 50) * 256);
}

// A value may cross bytes: nine bits of 206 give 0xCE and a zero in bit 0 of the next byte, where
// the following value starts at bit 1. `count` must not exceed 32.
void ItBits::Put(uint32_t value, int count) {
  for (int i = 0; i < count; ++i) {
    if (used_ == 0) bytes.push_back(0);
    bytes.back() = static_cast<uint8_t>(bytes.back() | (((value >> i) & 1) << used_));
    used_ = (used_ + 1) % 8;
  }
}

void AddItBlock(std::vector<uint8_t>& to, const ItBits& bits) {
  AddWord(to, static_cast<int>(bits.bytes.size()));
  to.insert(to.end(), bits.bytes.begin(), bits.bytes.end());
}

ItBuilder::ItBuilder() {
  // Centre place and full volume; the two arrays have no initial values of their own, and Build
  // writes all 64 entries of both.
  std::fill(std::begin(pans_), std::end(pans_), 32);
  std::fill(std::begin(volumes_), std::end(volumes_), 64);
}

ItBuilder& ItBuilder::Title(const std::string& title) {
  title_ = title;
  return *this;
}

ItBuilder& ItBuilder::Flags(int flags) {
  flags_ = flags;
  return *this;
}

ItBuilder& ItBuilder::Speed(int speed) {
  speed_ = speed;
  return *this;
}

ItBuilder& ItBuilder::Tempo(int tempo) {
  tempo_ = tempo;
  return *this;
}

ItBuilder& ItBuilder::GlobalVolume(int volume) {
  global_volume_ = volume;
  return *this;
}

ItBuilder& ItBuilder::Channel(int channel, int pan, int volume) {
  // `channel` counts from 0 and must be below 64, the size of both tables.
  pans_[channel] = static_cast<uint8_t>(pan);
  volumes_[channel] = static_cast<uint8_t>(volume);
  return *this;
}

ItBuilder& ItBuilder::Sample(int number, const ItSample& setup) {
  // Numbers count from 1. Both lists grow together so that one number indexes either, and skipped
  // numbers keep a default sample of length 0: Sample(3) alone makes three headers.
  if (samples_.size() < static_cast<size_t>(number)) {
    samples_.resize(number);
    sample_data_.resize(number);
  }
  samples_[number - 1] = setup;
  return *this;
}

ItBuilder& ItBuilder::SampleData(int number, const std::vector<uint8_t>& data) {
  // The header's length still comes from the sample's setup, so set it there to match. An empty
  // vector counts as no data given.
  sample_data_[number - 1] = data;
  return *this;
}

ItBuilder& ItBuilder::Instrument(int number, const ItInstrument& setup) {
  if (instruments_.size() < static_cast<size_t>(number)) instruments_.resize(number);
  instruments_[number - 1] = setup;
  return *this;
}

ItBuilder& ItBuilder::Orders(const std::vector<int>& orders) {
  orders_ = orders;
  return *this;
}

ItBuilder& ItBuilder::Rows(int pattern, int rows) {
  if (patterns_.size() <= static_cast<size_t>(pattern)) patterns_.resize(pattern + 1);
  patterns_[pattern].rows = rows;
  return *this;
}

ItBuilder& ItBuilder::Note(int pattern, int row, int channel, const ItCell& cell) {
  if (patterns_.size() <= static_cast<size_t>(pattern)) patterns_.resize(pattern + 1);
  // Cells of all patterns share one list, in the order they were placed; PatternBytes picks them
  // out. A cell at or past the pattern's row count is not written.
  cells_.push_back(Placed{pattern, row, channel, cell});
  return *this;
}

ItBuilder& ItBuilder::PackedPattern(int pattern, int rows, const std::vector<uint8_t>& packed) {
  if (patterns_.size() <= static_cast<size_t>(pattern)) patterns_.resize(pattern + 1);
  // The whole entry is replaced, including a row count set earlier by Rows.
  patterns_[pattern] = Pattern{rows, true, packed};
  return *this;
}

// Every cell with its mask, all four fields where given; the memories are for PackedPattern.
std::vector<uint8_t> ItBuilder::PatternBytes(int pattern) const {
  const Pattern& stored = patterns_[pattern];
  std::vector<uint8_t> bytes;
  if (stored.packed) {
    bytes = stored.bytes;
  } else {
    for (int row = 0; row < stored.rows; ++row) {
      for (const Placed& placed : cells_) {
        if (placed.pattern != pattern || placed.row != row) continue;
        const ItCell& cell = placed.cell;
        // Note 0 and volume 0 are real values, so -1 marks those as absent, while instrument and
        // effect use 0. Note 60 with instrument 1 in channel 0 gives mask 3 and the bytes 0x81,
        // 0x03, 0x3C, 0x01.
        const int mask = (cell.note >= 0 ? 1 : 0) | (cell.instrument != 0 ? 2 : 0) |
                         (cell.volume >= 0 ? 4 : 0) | (cell.effect != 0 ? 8 : 0);
        // Channels are stored from 1 because a zero byte ends the row; the top bit says that a
        // mask byte follows.
        bytes.push_back(static_cast<uint8_t>((placed.channel + 1) | 0x80));
        bytes.push_back(static_cast<uint8_t>(mask));
        if (mask & 1) bytes.push_back(static_cast<uint8_t>(cell.note));
        if (mask & 2) bytes.push_back(static_cast<uint8_t>(cell.instrument));
        if (mask & 4) bytes.push_back(static_cast<uint8_t>(cell.volume));
        if (mask & 8) {
          bytes.push_back(static_cast<uint8_t>(cell.effect - 'A' + 1));
          bytes.push_back(static_cast<uint8_t>(cell.parameter));
        }
      }
      bytes.push_back(0);
    }
  }
  std::vector<uint8_t> header;
  AddWord(header, static_cast<int>(bytes.size()));
  AddWord(header, stored.rows);
  AddLong(header, 0);
  header.insert(header.end(), bytes.begin(), bytes.end());
  return header;
}

std::vector<uint8_t> ItBuilder::SampleBytes(int number) const {
  if (!sample_data_[number - 1].empty()) return sample_data_[number - 1];
  const ItSample& sample = samples_[number - 1];
  std::vector<uint8_t> bytes;
  // The sides are stored one after the other, not interleaved, and a compressed side starts a
  // block of its own.
  for (int side = 0; side < (sample.stereo ? 2 : 1); ++side) {
    std::vector<int> frames;
    for (int f = 0; f < sample.length; ++f) {
      const int value = ItFrame(f + 50 * side);
      frames.push_back(sample.sixteen_bit ? value : value / 256);
    }
    if (sample.packing != ItPacking::kPlain) {
      AddCompressed(bytes, frames, sample.sixteen_bit,
                    sample.packing == ItPacking::kCompressedTwice);
      continue;
    }
    // Flipping the top bit turns signed into unsigned: in eight bits -50 is 206, which becomes 78
    // = -50 + 128.
    for (int value : frames) {
      if (sample.sixteen_bit) {
        AddWord(bytes, sample.is_signed ? value : value ^ 0x8000);
      } else {
        bytes.push_back(static_cast<uint8_t>(sample.is_signed ? value : value ^ 0x80));
      }
    }
  }
  return bytes;
}

ItBuilder& ItBuilder::FixedMacro(int parameter, const std::string& text) {
  fixed_macros_.emplace_back(parameter, text);
  return *this;
}

ItBuilder& ItBuilder::EditHistory(int entries) {
  edit_history_ = entries;
  return *this;
}

std::vector<uint8_t> ItBuilder::Build() const {
  const int instrument_count = static_cast<int>(instruments_.size());
  const int sample_count = static_cast<int>(samples_.size());
  int pattern_count = static_cast<int>(patterns_.size());
  // An order may name a pattern that was not placed, and the count grows to cover it: Orders({5})
  // with no patterns gives six entries, all with offset 0. The markers 254 and 255 name no
  // pattern.
  for (int order : orders_) {
    if (order < 254) pattern_count = std::max(pattern_count, order + 1);
  }

  std::vector<uint8_t> bytes;
  AddText(bytes, "IMPM", 4);
  AddText(bytes, title_, 26);
  AddWord(bytes, 0x1004);  // row highlights
  AddWord(bytes, static_cast<int>(orders_.size()));
  AddWord(bytes, instrument_count);
  AddWord(bytes, sample_count);
  AddWord(bytes, pattern_count);
  AddWord(bytes, 0x0214);  // written by
  AddWord(bytes, 0x0214);  // compatible with
  AddWord(bytes, flags_ | (instrument_count > 0 ? kItInstruments : 0));
  AddWord(bytes, (fixed_macros_.empty() ? 0 : kEmbeddedMacros) |
                     (edit_history_ < 0 ? 0 : kEditHistory));  // and no message
  bytes.push_back(static_cast<uint8_t>(global_volume_));
  bytes.push_back(48);  // mix volume
  bytes.push_back(static_cast<uint8_t>(speed_));
  bytes.push_back(static_cast<uint8_t>(tempo_));
  bytes.push_back(128);  // separation
  bytes.push_back(0);
  AddWord(bytes, 0);
  AddLong(bytes, 0);
  AddLong(bytes, 0);
  bytes.insert(bytes.end(), std::begin(pans_), std::end(pans_));
  bytes.insert(bytes.end(), std::begin(volumes_), std::end(volumes_));
  for (int order : orders_) bytes.push_back(static_cast<uint8_t>(order));
  // An index, not an iterator, since later appends may move the vector. Instruments come first,
  // then samples, then patterns: with one instrument and two samples, pattern 0's entry is at
  // pointers + 12.
  const size_t pointers = bytes.size();
  bytes.resize(pointers + 4 * static_cast<size_t>(instrument_count + sample_count + pattern_count));
  if (edit_history_ >= 0) {
    AddWord(bytes, edit_history_);
    bytes.resize(bytes.size() + 8 * static_cast<size_t>(edit_history_), 0xEE);
  }
  if (!fixed_macros_.empty()) {
    const size_t macros = bytes.size();
    bytes.resize(macros + kMacroBytes, 0);
    const auto put = [&](size_t index, const std::string& text) {
      // `text` may have up to 32 characters; more would run into the next slot.
      std::copy(text.begin(), text.end(), bytes.begin() + static_cast<long>(macros + 32 * index));
    };
    put(kParameteredMacros, "F0F000z");
    for (const auto& [parameter, text] : fixed_macros_) {
      // 0x80 goes to slot 25 and 0xFF to slot 152, the last one.
      put(kParameteredMacros + 16 + parameter - 0x80, text);
    }
  }

  for (int i = 0; i < instrument_count; ++i) {
    PutLong(bytes, pointers + 4 * i, static_cast<int>(bytes.size()));
    const size_t at = bytes.size();
    bytes.resize(at + kInstrumentBytes, 0);
    std::copy_n("IMPI", 4, bytes.begin() + static_cast<long>(at));
    const ItInstrument& instrument = instruments_[i];
    bytes[at + 0x11] = static_cast<uint8_t>(instrument.new_note_action);
    bytes[at + 0x12] = static_cast<uint8_t>(instrument.duplicate_check);
    bytes[at + 0x13] = static_cast<uint8_t>(instrument.duplicate_action);
    PutWord(bytes, at + 0x14, instrument.fadeout);
    bytes[at + 0x16] = static_cast<uint8_t>(instrument.pitch_pan_separation);
    bytes[at + 0x17] = static_cast<uint8_t>(instrument.pitch_pan_centre);
    bytes[at + 0x18] = static_cast<uint8_t>(instrument.global_volume);
    // Here the top bit means that the place is not set; the sample header below uses the same bit
    // the other way round.
    bytes[at + 0x19] = static_cast<uint8_t>(instrument.pan >= 0 ? instrument.pan : 0x80 | 32);
    bytes[at + 0x1A] = static_cast<uint8_t>(instrument.random_volume);
    bytes[at + 0x1B] = static_cast<uint8_t>(instrument.random_pan);
    bytes[at + 0x3A] = static_cast<uint8_t>(instrument.filter_cutoff);
    bytes[at + 0x3B] = static_cast<uint8_t>(instrument.filter_resonance);
    // Two bytes for each of 120 keys fill 0x40 to 0x12F, right up to the envelopes. Clamping keeps
    // notes in range: key 5 with transpose -12 plays 0.
    for (int note = 0; note < 120; ++note) {
      const int played = std::clamp(note + instrument.transpose, 0, 119);
      bytes[at + 0x40 + 2 * note] = static_cast<uint8_t>(played);
      // `silent_from` is tested first, so it wins where it overlaps `upper_from`.
      const int sample = note >= instrument.silent_from  ? 0
                         : note >= instrument.upper_from ? instrument.upper_sample
                                                         : instrument.sample;
      bytes[at + 0x41 + 2 * note] = static_cast<uint8_t>(sample);
    }
    const ItEnvelope* envelopes[] = {&instrument.volume, &instrument.panning, &instrument.pitch};
    for (int e = 0; e < 3; ++e) {
      const ItEnvelope& envelope = *envelopes[e];
      // The 82 bytes hold a six-byte head and 25 points of three bytes, with one over; a 26th
      // point would spill past them.
      const size_t from = at + 0x130 + 82 * static_cast<size_t>(e);
      bytes[from] = static_cast<uint8_t>((envelope.points.empty() ? 0 : 1) |
                                         (envelope.loop_start >= 0 ? 2 : 0) |
                                         (envelope.sustain_start >= 0 ? 4 : 0) |
                                         (envelope.carry ? 8 : 0) | (envelope.filter ? 0x80 : 0));
      bytes[from + 1] = static_cast<uint8_t>(envelope.points.size());
      bytes[from + 2] = static_cast<uint8_t>(envelope.loop_start);
      bytes[from + 3] = static_cast<uint8_t>(envelope.loop_end);
      bytes[from + 4] = static_cast<uint8_t>(envelope.sustain_start);
      bytes[from + 5] = static_cast<uint8_t>(envelope.sustain_end);
      for (size_t p = 0; p < envelope.points.size(); ++p) {
        // The file has the value before the tick, the reverse of the pair. A value of -32 is
        // stored as 0xE0.
        bytes[from + 6 + 3 * p] = static_cast<uint8_t>(envelope.points[p].second);
        PutWord(bytes, from + 7 + 3 * p, envelope.points[p].first);
      }
    }
  }
  std::vector<size_t> headers;
  for (int i = 0; i < sample_count; ++i) {
    PutLong(bytes, pointers + 4 * (instrument_count + i), static_cast<int>(bytes.size()));
    // The headers go in blank and their positions are kept, because the data offsets are not known
    // until the patterns have been written.
    headers.push_back(bytes.size());
    bytes.resize(bytes.size() + kSampleHeaderBytes, 0);
  }
  for (int p = 0; p < pattern_count; ++p) {
    const size_t entry = pointers + 4 * (instrument_count + sample_count + p);
    if (static_cast<size_t>(p) >= patterns_.size()) continue;  // offset 0: an empty pattern
    PutLong(bytes, entry, static_cast<int>(bytes.size()));
    const std::vector<uint8_t> pattern = PatternBytes(p);
    bytes.insert(bytes.end(), pattern.begin(), pattern.end());
  }
  for (int i = 0; i < sample_count; ++i) {
    const ItSample& sample = samples_[i];
    const size_t h = headers[i];
    std::copy_n("IMPS", 4, bytes.begin() + static_cast<long>(h));
    bytes[h + 0x11] = static_cast<uint8_t>(sample.global_volume);
    // A loop exists when its end is not 0, so `ping_pong` alone sets no bits.
    const bool loop = sample.loop_end != 0;
    const bool sustain = sample.sustain_end != 0;
    bytes[h + 0x12] = static_cast<uint8_t>(
        (sample.length > 0 ? 0x01 : 0) | (sample.sixteen_bit ? 0x02 : 0) |
        (sample.stereo ? 0x04 : 0) | (sample.packing != ItPacking::kPlain ? 0x08 : 0) |
        (loop ? 0x10 : 0) | (sustain ? 0x20 : 0) | (loop && sample.ping_pong ? 0x40 : 0) |
        (sustain && sample.ping_pong ? 0x80 : 0));
    bytes[h + 0x13] = static_cast<uint8_t>(sample.volume);
    bytes[h + 0x2E] = static_cast<uint8_t>(
        (sample.is_signed ? 0x01 : 0) | (sample.packing == ItPacking::kCompressedTwice ? 0x04 : 0));
    bytes[h + 0x2F] = static_cast<uint8_t>(sample.panning >= 0 ? 0x80 | sample.panning : 32);
    // Counted in frames, not bytes: 1000 frames of plain 16-bit stereo take 4000 bytes.
    PutLong(bytes, h + 0x30, sample.length);
    PutLong(bytes, h + 0x34, sample.loop_start);
    PutLong(bytes, h + 0x38, sample.loop_end);
    PutLong(bytes, h + 0x3C, sample.speed);
    PutLong(bytes, h + 0x40, sample.sustain_start);
    PutLong(bytes, h + 0x44, sample.sustain_end);
    // The sample's data is appended below, so the current size is where it will start; nothing may
    // be added in between.
    PutLong(bytes, h + 0x48, static_cast<int>(bytes.size()));
    const int vibrato[4] = {sample.vibrato_speed, sample.vibrato_depth, sample.vibrato_rate,
                            sample.vibrato_wave};
    for (int b = 0; b < 4; ++b) bytes[h + 0x4C + b] = static_cast<uint8_t>(vibrato[b]);
    const std::vector<uint8_t> data = SampleBytes(i + 1);
    bytes.insert(bytes.end(), data.begin(), data.end());
  }
  return bytes;
}

}  // namespace velquor::music::testing
