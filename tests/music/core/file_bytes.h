// Writing the little-endian fields of the PC trackers' files, for the builders of test modules:
// in place (Put) or appended (Add).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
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

inline void AddWord(std::vector<uint8_t>& bytes, int value) {
  bytes.push_back(static_cast<uint8_t>(value));
  bytes.push_back(static_cast<uint8_t>(value >> 8));
}

inline void AddLong(std::vector<uint8_t>& bytes, int value) {
  AddWord(bytes, value & 0xFFFF);
  AddWord(bytes, (value >> 16) & 0xFFFF);
}

// `text` in a field of `length` bytes, padded with zeros.
inline void AddText(std::vector<uint8_t>& bytes, const std::string& text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    bytes.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
  }
}

}  // namespace velquor::music::testing
