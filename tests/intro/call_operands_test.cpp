// The call operands of code rewritten before packing and back after unpacking: calls to one
// target become the same bytes, and undoing gives back exactly what was rewritten, whatever it
// was.
#include "intro/call_operands.h"

#include <gtest/gtest.h>

#include <vector>

namespace velquor {
namespace {

std::vector<uint8_t> Rewritten(std::vector<uint8_t> bytes, CallOperands direction) {
  RewriteCallOperands(bytes.data(), bytes.size(), direction);
  return bytes;
}

TEST(CallOperands, CallsToOneTargetBecomeTheSameBytes) {
  // At 0 a call 0x20 bytes on, at 5 a jump 0x1B bytes on, at 10 a call 6 bytes back: the first
  // two reach 0x25, the third 9.
  const std::vector<uint8_t> code = {0xE8, 0x20, 0,    0,    0,    0xE9, 0x1B, 0,
                                     0,    0,    0xE8, 0xFA, 0xFF, 0xFF, 0xFF};
  const std::vector<uint8_t> places = {0xE8, 0x25, 0,    0,    0, 0xE9, 0x25, 0,
                                       0,    0,    0xE8, 0x09, 0, 0,    0};
  EXPECT_EQ(Rewritten(code, CallOperands::kToPlaces), places);
  EXPECT_EQ(Rewritten(places, CallOperands::kToDistances), code);
}

TEST(CallOperands, UndoingGivesBackAnyBytes) {
  // Operands at the edges of the range that changes and just outside it, one that wraps
  // within it, calls back to back, an operand inside another's, and a call byte too near the
  // end to have one; then noise rich in call bytes.
  std::vector<std::vector<uint8_t>> cases = {
      {0xE8, 0xFF, 0xFF, 0xFF, 0x00, 0xE8, 0x00, 0x00, 0x00, 0xFF},
      {0xE8, 0x00, 0x00, 0x00, 0x01, 0xE9, 0xFF, 0xFF, 0xFF, 0xFE},
      {0xE8, 0xFE, 0xFF, 0xFF, 0x00, 0xE8, 0xF0, 0xFF, 0xFF, 0xFF},
      {0xE8, 0xE8, 0xE9, 0xE8, 0x00, 0xE8, 0xE8, 0x00, 0x00},
      {0x90, 0xE8, 0x01, 0x02},
  };
  std::vector<uint8_t> noise;
  uint32_t state = 1;
  for (int i = 0; i < 4096; ++i) {
    state = state * 1664525u + 1013904223u;
    const uint8_t byte = static_cast<uint8_t>(state >> 24);
    noise.push_back(byte < 0x40 ? 0xE8 : byte < 0x60 ? 0x00 : byte < 0x80 ? 0xFF : byte);
  }
  cases.push_back(noise);
  for (const std::vector<uint8_t>& bytes : cases) {
    const std::vector<uint8_t> places = Rewritten(bytes, CallOperands::kToPlaces);
    EXPECT_EQ(Rewritten(places, CallOperands::kToDistances), bytes) << bytes.size();
  }
  EXPECT_NE(Rewritten(noise, CallOperands::kToPlaces), noise);
}

}  // namespace
}  // namespace velquor
