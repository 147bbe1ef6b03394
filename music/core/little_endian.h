// Reading the little-endian fields of the PC trackers' files, and checking a field lies inside.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velquor::music {

inline uint32_t Word(const uint8_t* p) {
  return p[0] | (uint32_t{p[1]} << 8);
}

inline uint32_t Long(const uint8_t* p) {
  return Word(p) | (Word(p + 2) << 16);
}

// Whether `count` bytes from `at` lie inside a file of `size` bytes.
inline bool Holds(size_t size, size_t at, size_t count) {
  return at <= size && count <= size - at;
}

}  // namespace velquor::music
