// Where a module's bytes come from: a range of the caller's memory, or a file read whole into a
// buffer of the library's own. Files are outside input: their size is checked before anything
// is read, and a module larger than any four-channel module can be is refused.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velquor::music {

// 31 samples of at most 128 KiB and 128 patterns of 1 KiB fit well below this.
inline constexpr uint32_t kLargestModule = 16u << 20;

class ModuleSource {
 public:
  ModuleSource() = default;
  ~ModuleSource();
  ModuleSource(const ModuleSource&) = delete;
  ModuleSource& operator=(const ModuleSource&) = delete;

  // length bytes from offset in memory; BASSMOD_ERROR_PARAMETER when there is nothing to read.
  int32_t FromMemory(const void* memory, uint32_t offset, uint32_t length);
  // length bytes (0: all that follows) from offset in the file at path. BASSMOD_ERROR_FILEOPEN
  // when it is not a regular file (a pipe, device or directory) or cannot be read, _PARAMETER
  // when the range is not in the file, _FORMAT when it is empty or too large to be a module,
  // _MEMORY.
  int32_t FromFile(const char* path, uint32_t offset, uint32_t length);

  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  uint8_t* owned_ = nullptr;
};

}  // namespace velquor::music
