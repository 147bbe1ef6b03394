/*
 * Gathers a song's settings, samples and notes through chained setters and turns them into the
 * bytes of a module file. The setters only store their arguments; Build writes header, patterns
 * and sample data in that order and leaves the builder as it was, so a test can add notes and
 * build again. The channel count is read in Build, so it may be set before or after the notes.
 */
#include "module_builder.h"

#include <algorithm>

namespace velquor::music::testing {
namespace {

// High byte first: 500 is stored as 0x01, 0xF4.
void PutWord(std::vector<uint8_t>& bytes, size_t at, int value) {
  bytes[at] = static_cast<uint8_t>(value >> 8);
  bytes[at + 1] = static_cast<uint8_t>(value);
}

}  // namespace

ModuleBuilder::ModuleBuilder() = default;

ModuleBuilder& ModuleBuilder::Title(const std::string& title) {
  title_ = title;
  return *this;
}

ModuleBuilder& ModuleBuilder::Signature(const std::string& four_characters) {
  signature_ = four_characters;
  return *this;
}

ModuleBuilder& ModuleBuilder::Channels(int count) {
  channels_ = count;
  return *this;
}

ModuleBuilder& ModuleBuilder::Sample(int number, const SampleSetup& setup) {
  samples_[number - 1] = setup;
  return *this;
}

ModuleBuilder& ModuleBuilder::Orders(const std::vector<int>& orders) {
  orders_ = orders;
  return *this;
}

ModuleBuilder& ModuleBuilder::Note(int pattern, int row, int channel, const NoteEntry& note) {
  cells_.push_back(Cell{pattern, row, channel, note});
  return *this;
}

ModuleBuilder& ModuleBuilder::SongLengthByte(int value) {
  song_length_byte_ = value;
  return *this;
}

std::vector<uint8_t> ModuleBuilder::Build() const {
  int patterns = 0;
  // The top bit of an order is masked off, so 0x85 asks for patterns 0 to 5.
  for (int order : orders_) patterns = std::max(patterns, (order & 0x7F) + 1);
  for (const Cell& cell : cells_) patterns = std::max(patterns, cell.pattern + 1);
  const size_t pattern_bytes = size_t{64} * 4 * static_cast<size_t>(channels_);
  // The header takes 20 + 31 * 30 + 2 + 128 + 4 = 1084 bytes.
  std::vector<uint8_t> bytes(1084 + static_cast<size_t>(patterns) * pattern_bytes, 0);
  std::copy_n(title_.begin(), std::min<size_t>(title_.size(), 20), bytes.begin());
  for (int i = 0; i < 31; ++i) {
    const SampleSetup& sample = samples_[i];
    const size_t at = 20 + static_cast<size_t>(i) * 30;
    PutWord(bytes, at + 22, sample.length / 2);
    bytes[at + 24] = static_cast<uint8_t>(sample.finetune);
    bytes[at + 25] = static_cast<uint8_t>(sample.volume);
    PutWord(bytes, at + 26, sample.loop_start / 2);
    PutWord(bytes, at + 28, sample.loop_length / 2);
  }
  // Negative means the number of orders, which leaves 0 as a value a test can store.
  bytes[950] = static_cast<uint8_t>(song_length_byte_ >= 0 ? song_length_byte_ : orders_.size());
  bytes[951] = 127;
  for (size_t i = 0; i < orders_.size() && i < 128; ++i) {
    bytes[952 + i] = static_cast<uint8_t>(orders_[i]);
  }
  // Four characters are read whatever the length, so the signature must not be shorter.
  std::copy_n(signature_.begin(), 4, bytes.begin() + 1080);
  for (const Cell& cell : cells_) {
    const size_t at = 1084 + static_cast<size_t>(cell.pattern) * pattern_bytes +
                      static_cast<size_t>(cell.row * channels_ + cell.channel) * 4;
    const NoteEntry& note = cell.note;
    // The sample number is split around the period: sample 17 at period 428 (0x1AC) gives 0x11,
    // 0xAC, and 1 in the high half of the third byte.
    bytes[at] = static_cast<uint8_t>((note.sample & 0xF0) | ((note.period >> 8) & 0x0F));
    bytes[at + 1] = static_cast<uint8_t>(note.period);
    bytes[at + 2] = static_cast<uint8_t>(((note.sample & 0x0F) << 4) | (note.effect & 0x0F));
    bytes[at + 3] = static_cast<uint8_t>(note.parameter);
  }
  for (const SampleSetup& sample : samples_) {
    // The header holds length / 2, so an odd length would put the samples after it one byte off.
    for (int i = 0; i < sample.length; ++i) {
      bytes.push_back(static_cast<uint8_t>(sample.fill != 0 ? sample.fill : 1 + i % 100));
    }
  }
  return bytes;
}

}  // namespace velquor::music::testing
