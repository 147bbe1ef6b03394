/*
 * Turns a parsed score and its synthesised samples into the bytes of a module in one forward pass,
 * with no seeking back. The small Put helpers each append a fixed number of bytes, so the offsets
 * that players rely on hold only while every field keeps its width and place. WriteModule checks
 * nothing itself: it relies on slot numbers, text lengths and list sizes that the parser has
 * already limited.
 */
#include "module_writer.h"

#include <array>

namespace velquor::modmaker {
namespace {

constexpr int kSampleHeaderSize = 30;
constexpr int kPatternSize = kRowsPerPattern * kChannels * 4;
// ProTracker writes 127 here; players that honour the byte would otherwise restart elsewhere.
constexpr uint8_t kRestartByte = 127;

// Cuts longer text at `width` and pads shorter text with zero bytes, so the field after it stays
// in place.
void PutText(std::vector<uint8_t>& out, const std::string& text, size_t width) {
  for (size_t i = 0; i < width; ++i) out.push_back(i < text.size() ? text[i] : 0);
}

void PutWord(std::vector<uint8_t>& out, int value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value & 0xFF));
}

void PutSampleHeader(std::vector<uint8_t>& out, const SampleRecipe* recipe) {
  if (recipe == nullptr) {
    // An empty slot: no data, and the one-word loop trackers write for "does not loop".
    out.insert(out.end(), kSampleHeaderSize - 2, 0);
    PutWord(out, 1);
    return;
  }
  PutText(out, recipe->name, kSampleNameLength);
  PutWord(out, recipe->length / 2);
  // The low four bits keep a negative finetune as two's complement: -1 is stored as 15 and -8 as
  // 8.
  out.push_back(static_cast<uint8_t>(recipe->finetune & 0x0F));
  out.push_back(static_cast<uint8_t>(recipe->volume));
  PutWord(out, recipe->loop_start / 2);
  PutWord(out, recipe->loop_length == 0 ? 1 : recipe->loop_length / 2);
}

void PutCell(std::vector<uint8_t>& out, const Cell& cell) {
  // The sample number is split over two bytes: period 856 (0x358), sample 0x1F and effect C40 give
  // 13 58 FC 40.
  out.push_back(static_cast<uint8_t>((cell.sample & 0xF0) | (cell.period >> 8)));
  out.push_back(static_cast<uint8_t>(cell.period & 0xFF));
  out.push_back(static_cast<uint8_t>((cell.sample & 0x0F) << 4 | cell.effect));
  out.push_back(static_cast<uint8_t>(cell.parameter));
}

}  // namespace

std::vector<uint8_t> WriteModule(const Score& score, const std::vector<std::vector<int8_t>>& pcm) {
  std::array<int, kSampleSlots + 1> recipe_in_slot;
  recipe_in_slot.fill(-1);
  for (size_t i = 0; i < score.samples.size(); ++i) {
    recipe_in_slot[score.samples[i].number] = static_cast<int>(i);
  }

  std::vector<uint8_t> out;
  PutText(out, score.title, kTitleLength);
  for (int slot = 1; slot <= kSampleSlots; ++slot) {
    const int index = recipe_in_slot[slot];
    PutSampleHeader(out, index < 0 ? nullptr : &score.samples[index]);
  }
  out.push_back(static_cast<uint8_t>(score.order.size()));
  out.push_back(kRestartByte);
  for (int position = 0; position < kMaxOrders; ++position) {
    const bool played = position < static_cast<int>(score.order.size());
    out.push_back(static_cast<uint8_t>(played ? score.order[position] : 0));
  }
  PutText(out, "M.K.", 4);

  out.reserve(out.size() + score.patterns.size() * kPatternSize);
  for (const Pattern& pattern : score.patterns) {
    for (const Row& row : pattern.rows) {
      for (const Cell& cell : row) PutCell(out, cell);
    }
  }
  // Sample headers carry no offsets, so the data must follow slot order, not the order of
  // definition.
  for (int slot = 1; slot <= kSampleSlots; ++slot) {
    const int index = recipe_in_slot[slot];
    if (index < 0) continue;
    const std::vector<int8_t>& data = pcm[index];
    for (int8_t point : data) out.push_back(static_cast<uint8_t>(point));
  }
  return out;
}

}  // namespace velquor::modmaker
