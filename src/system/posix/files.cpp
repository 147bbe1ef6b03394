// The POSIX system's files and directories, and the services object of the process.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "system/native_services.h"

namespace velquor::system {

char NativeServices::PathSeparator() {
  return '/';
}

std::string NativeServices::TemporaryPath(size_t limit) {
  const char* directory = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset, so the path has at least one character when back() reads it.
  std::string path = (directory != nullptr && directory[0] != '\0') ? directory : "/tmp";
  if (path.back() != '/') path += '/';
  // The limit includes the added separator: /tmp becomes 5 bytes, which fit a limit of 5 but not
  // 4.
  if (path.size() > limit) return std::string();
  return path;
}

bool NativeServices::UsesPrivateTemporaryDirectory() {
  return true;
}

std::string NativeServices::MakePrivateDirectory(const std::string& parent) {
  std::string pattern = parent;
  if (!pattern.empty() && pattern.back() != '/') pattern += '/';
  pattern += "velquor-XXXXXX";
  // mkdtemp makes the directory with mode 0700.
  if (mkdtemp(pattern.data()) == nullptr) return std::string();
  // mkdtemp has replaced the six X's in place, so the pattern is now the directory's name.
  return pattern;
}

// Works depth first, because rmdir at the end removes only an empty directory.
void NativeServices::RemoveDirectoryTree(const std::string& path) {
  DIR* directory = opendir(path.c_str());
  if (directory != nullptr) {
    while (const dirent* entry = readdir(directory)) {
      // Following these two would recurse into the same directory again or climb out into its
      // parent.
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
      std::string child = path;
      if (child.back() != '/') child += '/';
      child += entry->d_name;
      struct stat status;
      // lstat reports a symbolic link as itself, so a link to a directory is unlinked and its
      // target's contents stay.
      if (lstat(child.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        RemoveDirectoryTree(child);
      } else {
        unlink(child.c_str());
      }
    }
    closedir(directory);
  }
  rmdir(path.c_str());
}

bool NativeServices::RegularFileExists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

void NativeServices::DeleteFileAt(const std::string& path) {
  unlink(path.c_str());
}

ReadResult NativeServices::ReadFilePrefix(const std::string& path, size_t limit,
                                          std::string* contents, std::string* reason) {
  contents->clear();
  // O_NONBLOCK: a pipe put in the file's place between a check and this open must not block.
  const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) {
    // A file that went away after the caller's check counts as absent, not as a failure, and
    // *reason stays untouched.
    if (errno == ENOENT) return ReadResult::kNotRegularFile;
    *reason = std::strerror(errno);
    return ReadResult::kFailed;
  }
  struct stat status;
  // Asks the open descriptor rather than the path, so the answer concerns the very file that is
  // read below.
  if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(file);
    return ReadResult::kNotRegularFile;
  }
  char buffer[4096];
  while (contents->size() < limit) {
    // A limit of 5000 asks for 4096 bytes, then for the remaining 904 if the first read was full.
    const size_t wanted = std::min(sizeof buffer, limit - contents->size());
    const ssize_t got = read(file, buffer, wanted);
    if (got < 0) {
      if (errno == EINTR) continue;
      *reason = std::strerror(errno);
      // close may change errno, so the reason is taken before it.
      close(file);
      contents->clear();
      return ReadResult::kFailed;
    }
    if (got == 0) break;
    contents->append(buffer, static_cast<size_t>(got));
  }
  close(file);
  return ReadResult::kOk;
}

WriteResult NativeServices::WriteWholeFile(const std::string& path, const uint8_t* bytes,
                                           size_t size) {
  // O_NOFOLLOW refuses a symbolic link as the last part of the path; mode 0600 applies only when
  // the file is created.
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (file < 0) return WriteResult::kCannotCreate;
  size_t written = 0;
  while (written < size) {
    // write may take fewer bytes than asked, so each round continues after those already written.
    const ssize_t done = write(file, bytes + written, size - written);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) break;
    written += static_cast<size_t>(done);
  }
  // Some file systems report a failed write only on closing, so a failed close also counts as a
  // short write.
  const bool closed = close(file) == 0;
  return written == size && closed ? WriteResult::kOk : WriteResult::kShortWrite;
}

// Holds no state, so it is made before any code runs and nothing depends on its order.
constinit NativeServices native_services;

Services& OperatingSystem() {
  return native_services;
}

}  // namespace velquor::system
