// A module file opened for reading, but only when it is a regular file: a pipe, a device or a
// directory is refused at once, never read and never waited on, since reading one can wait
// forever for a writer or never come to an end. One implementation per system.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velquor::music {

class RegularFile {
 public:
  explicit RegularFile(const char* path);
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  // False when the path names no regular file, or it cannot be opened.
  bool IsOpen() const { return handle_ != kClosed; }
  // In bytes. Offsets into a file are 32-bit, so a file of 4 GiB or more measures 4 GiB - 1.
  uint32_t Size() const { return size_; }
  // Reads `length` bytes from `offset`; false unless every one of them arrived.
  bool Read(uint32_t offset, uint8_t* into, uint32_t length);

 private:
  static constexpr intptr_t kClosed = -1;  // neither a file descriptor nor a Windows handle
  intptr_t handle_ = kClosed;
  uint32_t size_ = 0;
};

}  // namespace velquor::music
