// The forms a payload is packed in: each is undone exactly, whatever the bytes.
#include "intro/packed_form.h"

#include <gtest/gtest.h>

#include <vector>

namespace velquor {
namespace {

// Checks that the byte transforms work in place and reverse without loss: one test pins the delta
// form to known numbers, the other sends buffers through IntoForm and back through OutOfForm for
// each form. Deltas wrap at 256 and the first byte stays: 11 after 12 gives 255, 0 after 11 gives
// 245.
TEST(PackedForm, DeltasAreEachByteLessTheOneBefore) {
  std::vector<uint8_t> bytes = {10, 12, 11, 0, 255};
  IntoForm(PackedForm::kDeltas, bytes.data(), bytes.size());
  EXPECT_EQ(bytes, (std::vector<uint8_t>{10, 2, 255, 245, 255}));
}

TEST(PackedForm, EveryFormIsUndoneExactly) {
  std::vector<uint8_t> noise;
  uint32_t state = 7;
  for (int i = 0; i < 4096; ++i) {
    state = state * 1664525u + 1013904223u;
    const uint8_t byte = static_cast<uint8_t>(state >> 24);
    // Draws below 0x40, about a quarter, become 0xE8, which makes that value frequent.
    noise.push_back(byte < 0x40 ? 0xE8 : byte);
  }
  for (int form = 0; form < static_cast<int>(PackedForm::kCount); ++form) {
    for (const std::vector<uint8_t>& plain :
         {std::vector<uint8_t>{}, std::vector<uint8_t>{7}, noise}) {
      std::vector<uint8_t> bytes = plain;
      IntoForm(static_cast<PackedForm>(form), bytes.data(), bytes.size());
      // Zero or one byte may stay as it was, like the first byte of the deltas.
      if (form != 0 && plain.size() > 1) EXPECT_NE(bytes, plain) << form;
      OutOfForm(static_cast<PackedForm>(form), bytes.data(), bytes.size());
      EXPECT_EQ(bytes, plain) << form << ": " << plain.size();
    }
  }
}

}  // namespace
}  // namespace velquor
