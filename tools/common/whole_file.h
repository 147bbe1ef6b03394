// Whole files in and out, for the build machine's tools.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

namespace velquor::tools {

// False, with errno telling why, when the file cannot be opened or read.
inline bool ReadWholeFile(const char* path, std::vector<uint8_t>* bytes) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  uint8_t buffer[65536];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    bytes->insert(bytes->end(), buffer, buffer + got);
  }
  const bool read = !std::ferror(file);
  std::fclose(file);
  return read;
}

// False, with errno telling why, when the file cannot be made or written in full.
inline bool WriteWholeFile(const char* path, const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace velquor::tools
