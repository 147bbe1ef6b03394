// x86 code reaches a function by a call (E8) or a jump (E9) whose 32-bit operand is the target's
// distance from the next instruction, so the calls of one function differ wherever they stand
// and deflate finds no repeats among them. Written instead as the target's place in the file,
// they are the same bytes everywhere: the packed music library is about 1 KiB smaller. It is
// one of the forms a payload may be packed in (intro/packed_form.h).
//
// Undoing gives back exactly the bytes that were rewritten, whatever they are, code or not:
// - Both directions change only the four bytes after an E8 or E9 byte and step over them, so
//   they stop at the same bytes.
// - Only operands within -16..16 MiB change (the calls inside one library), each by adding or
//   taking away its place modulo 32 MiB, which gives again an operand within that range: a
//   one-to-one map of the range onto itself, whose undoing is the other direction.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velquor {

enum class CallOperands { kToPlaces, kToDistances };

inline void RewriteCallOperands(uint8_t* bytes, size_t size, CallOperands direction) {
  constexpr uint32_t kRange = 1u << 24;
  for (size_t i = 0; i + 5 <= size; ++i) {
    if ((bytes[i] & 0xFE) != 0xE8) continue;
    uint8_t* operand_bytes = bytes + i + 1;
    uint32_t operand = 0;
    for (int b = 3; b >= 0; --b) operand = operand << 8 | operand_bytes[b];
    if (operand + kRange < 2 * kRange) {
      const uint32_t next = static_cast<uint32_t>(i + 5);
      operand = direction == CallOperands::kToPlaces ? operand + next : operand - next;
      // Modulo 32 MiB, as a signed operand again.
      operand = ((operand & (2 * kRange - 1)) ^ kRange) - kRange;
      for (int b = 0; b < 4; ++b) operand_bytes[b] = static_cast<uint8_t>(operand >> 8 * b);
    }
    i += 4;
  }
}

}  // namespace velquor
