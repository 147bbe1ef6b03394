/*
 * Collects a song's settings, samples and cells through setters that can be chained, and turns
 * them into file bytes only in Build, which leaves the builder unchanged. Build appends to one
 * growing vector in file order: header, orders, pointer table, sample headers, patterns, sample
 * data. Blocks are pointed to by paragraph number, their offset divided by 16, so each must start
 * on a 16-byte boundary. Fields whose value is known only later are reserved first and filled in
 * by offset.
 */
#include "s3m_builder.h"

#include <algorithm>

#include "file_bytes.h"

namespace velquor::music::testing {
namespace {

// Pads to the next 16-byte paragraph and returns its number.
int Paragraph(std::vector<uint8_t>& bytes) {
  // Rounds up: 0x63 bytes grow to 0x70 and give paragraph 7, while a size already on a boundary
  // stays as it is.
  bytes.resize((bytes.size() + 15) / 16 * 16, 0);
  return static_cast<int>(bytes.size() / 16);
}

}  // namespace

S3mBuilder& S3mBuilder::Title(const std::string& title) {
  title_ = title;
  return *this;
}

S3mBuilder& S3mBuilder::Channels(int count) {
  channels_ = count;
  return *this;
}

S3mBuilder& S3mBuilder::Speed(int speed) {
  speed_ = speed;
  return *this;
}

S3mBuilder& S3mBuilder::Tempo(int tempo) {
  tempo_ = tempo;
  return *this;
}

S3mBuilder& S3mBuilder::GlobalVolume(int volume) {
  global_volume_ = volume;
  return *this;
}

S3mBuilder& S3mBuilder::Flags(int flags) {
  flags_ = flags;
  return *this;
}

S3mBuilder& S3mBuilder::Sample(int number, const S3mSample& setup) {
  // Numbers count from 1. Gaps are filled with default samples of length 0, and a lower number
  // given later does not shrink the list.
  if (samples_.size() < static_cast<size_t>(number)) samples_.resize(number);
  samples_[number - 1] = setup;
  return *this;
}

S3mBuilder& S3mBuilder::Orders(const std::vector<int>& orders) {
  orders_ = orders;
  return *this;
}

S3mBuilder& S3mBuilder::Note(int pattern, int row, int channel, const S3mCell& cell) {
  cells_.push_back(Placed{pattern, row, channel, cell});
  return *this;
}

std::vector<uint8_t> S3mBuilder::Build() const {
  // The count reaches the highest pattern named by an order or a cell; 254 and 255 are markers, so
  // orders {0, 254, 1} make two patterns.
  int patterns = 0;
  for (int order : orders_) {
    if (order < 254) patterns = std::max(patterns, order + 1);
  }
  for (const Placed& placed : cells_) patterns = std::max(patterns, placed.pattern + 1);
  // Rounded up to an even count: three orders become four entries, the last stored as 255.
  const int order_entries = static_cast<int>(orders_.size() + 1) / 2 * 2;
  const int sample_count = static_cast<int>(samples_.size());

  std::vector<uint8_t> bytes(0x60, 0);
  std::copy_n(title_.begin(), std::min<size_t>(title_.size(), 28), bytes.begin());
  bytes[0x1C] = 0x1A;
  bytes[0x1D] = 16;
  PutWord(bytes, 0x20, order_entries);
  PutWord(bytes, 0x22, sample_count);
  PutWord(bytes, 0x24, patterns);
  PutWord(bytes, 0x26, flags_);
  PutWord(bytes, 0x28, 0x1320);
  PutWord(bytes, 0x2A, 1);  // signed samples
  std::copy_n("SCRM", 4, bytes.begin() + 0x2C);
  bytes[0x30] = static_cast<uint8_t>(global_volume_);
  bytes[0x31] = static_cast<uint8_t>(speed_);
  bytes[0x32] = static_cast<uint8_t>(tempo_);
  bytes[0x33] = 0x80 | 48;  // stereo
  for (int c = 0; c < 32; ++c) {
    // The first four channels get 0, 8, 1 and 9, so that left and right alternate; 255 marks a
    // slot as unused.
    bytes[0x40 + c] = c < channels_ ? static_cast<uint8_t>(c % 2 == 0 ? c / 2 : 8 + c / 2) : 255;
  }
  for (int i = 0; i < order_entries; ++i) {
    bytes.push_back(static_cast<uint8_t>(i < static_cast<int>(orders_.size()) ? orders_[i] : 255));
  }
  const size_t pointers = bytes.size();
  bytes.resize(pointers + 2 * static_cast<size_t>(sample_count + patterns), 0);

  std::vector<size_t> headers;
  for (int i = 0; i < sample_count; ++i) {
    // The padding is done before the word is stored, and the table is reached by offset because
    // growing the vector may move its memory.
    PutWord(bytes, pointers + 2 * i, Paragraph(bytes));
    headers.push_back(bytes.size());
    bytes.resize(bytes.size() + 0x50, 0);
  }
  for (int p = 0; p < patterns; ++p) {
    PutWord(bytes, pointers + 2 * (sample_count + p), Paragraph(bytes));
    const size_t start = bytes.size();
    bytes.resize(start + 2, 0);
    for (int row = 0; row < 64; ++row) {
      // Cells may be added in any order; those of one row are written in the order they were
      // added.
      for (const Placed& placed : cells_) {
        if (placed.pattern != p || placed.row != row) continue;
        const S3mCell& cell = placed.cell;
        const bool note = cell.note != 0 || cell.sample != 0;
        const bool volume = cell.volume >= 0;
        const bool effect = cell.effect != 0 || cell.parameter != 0;
        bytes.push_back(static_cast<uint8_t>(placed.channel | (note ? 0x20 : 0) |
                                             (volume ? 0x40 : 0) | (effect ? 0x80 : 0)));
        if (note) {
          // Octave in the high nibble, semitone in the low: kS3mC4 + 7 is 56, stored as 0x47. 255
          // lets a sample number stand without a note.
          const int stored = cell.note == 0 ? 255
                             : cell.note == kS3mNoteCut
                                 ? kS3mNoteCut
                                 : ((cell.note - 1) / 12) << 4 | ((cell.note - 1) % 12);
          bytes.push_back(static_cast<uint8_t>(stored));
          bytes.push_back(static_cast<uint8_t>(cell.sample));
        }
        if (volume) bytes.push_back(static_cast<uint8_t>(cell.volume));
        if (effect) {
          bytes.push_back(static_cast<uint8_t>(cell.effect != 0 ? cell.effect - 'A' + 1 : 0));
          bytes.push_back(static_cast<uint8_t>(cell.parameter));
        }
      }
      bytes.push_back(0);
    }
    // The length leaves out its own two bytes, so an empty pattern, 64 row ends, stores 64.
    PutWord(bytes, start, static_cast<int>(bytes.size() - start - 2));
  }
  for (int i = 0; i < sample_count; ++i) {
    const S3mSample& sample = samples_[i];
    const size_t header = headers[i];
    const int data = Paragraph(bytes);
    bytes[header] = 1;
    bytes[header + 13] = static_cast<uint8_t>(data >> 16);
    PutWord(bytes, header + 14, data & 0xFFFF);
    PutLong(bytes, header + 16, sample.length);
    PutLong(bytes, header + 20, sample.loop_start);
    PutLong(bytes, header + 24, sample.loop_end);
    bytes[header + 28] = static_cast<uint8_t>(sample.volume);
    bytes[header + 31] =
        static_cast<uint8_t>((sample.loop_end != 0 ? 1 : 0) | (sample.sixteen_bit ? 4 : 0));
    bytes[header + 30] = sample.packed ? 4 : 0;
    PutLong(bytes, header + 32, sample.middle_c);
    std::copy_n("SCRS", 4, bytes.begin() + static_cast<long>(header) + 0x4C);
    if (sample.packed) {
      // Three steps make the frames: -50 from silence, up by one, and back from 49 to -50.
      const int8_t steps[16] = {-50, 1, -99};
      // The table is stored whole, its unused steps 0, ahead of the packed frames.
      bytes.insert(bytes.end(), steps, steps + 16);
      for (int f = 0; f < sample.length; f += 2) {
        auto step = [](int frame) { return frame == 0 ? 0 : frame % 100 == 0 ? 2 : 1; };
        // The earlier frame takes the low nibble: the first byte is 0x10, the one for frames 100
        // and 101 is 0x12. An odd length leaves the last high nibble 0.
        bytes.push_back(
            static_cast<uint8_t>(step(f) | (f + 1 < sample.length ? step(f + 1) : 0) << 4));
      }
      continue;
    }
    for (int f = 0; f < sample.length; ++f) {
      const int value = f % 100 - 50;
      if (sample.sixteen_bit) {
        // Low byte first: -50 becomes -12800, stored as 0x00, 0xCE.
        bytes.push_back(static_cast<uint8_t>(value * 256));
        bytes.push_back(static_cast<uint8_t>((value * 256) >> 8));
      } else {
        bytes.push_back(static_cast<uint8_t>(value));
      }
    }
  }
  return bytes;
}

}  // namespace velquor::music::testing
