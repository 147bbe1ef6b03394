// Regular files on POSIX systems. The file is opened without blocking and only then checked, so
// that a pipe put in its place cannot make the open itself wait for a writer.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "regular_file.h"

namespace velquor::music {

RegularFile::RegularFile(const char* path) {
  const int file = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return;
  struct stat status;
  if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(file);
    return;
  }
  handle_ = file;
  size_ = status.st_size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(status.st_size);
}

RegularFile::~RegularFile() {
  if (IsOpen()) close(static_cast<int>(handle_));
}

bool RegularFile::Read(uint32_t offset, uint8_t* into, uint32_t length) {
  if (!IsOpen()) return false;
  uint32_t filled = 0;
  while (filled < length) {
    const ssize_t got = pread(static_cast<int>(handle_), into + filled, length - filled,
                              static_cast<off_t>(offset) + filled);
    if (got < 0 && errno == EINTR) continue;
    // An error, or the file shrank since it was measured.
    if (got <= 0) return false;
    filled += static_cast<uint32_t>(got);
  }
  return true;
}

}  // namespace velquor::music
