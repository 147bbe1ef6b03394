// Writing the little-endian fields of the PC trackers' files, for the builders that make them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velquor::music::testing {

inline void PutWord(std::vector<uint8_t>& bytes, size_t at, int value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

inline void PutLong(std::vector<uint8_t>& bytes, size_t at, int value) {
  PutWord(bytes, at, value & 0xFFFF);
  PutWord(bytes, at + 2, (value >> 16) & 0xFFFF);
}

}  // namespace velquor::music::testing
