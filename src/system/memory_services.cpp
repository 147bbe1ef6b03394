/*
 * Acts out file calls on a map of contents and a set of directory names. Creating a file or
 * directory first takes an entry, and writing draws on the bytes left, so either can run out
 * midway. Reads and existence checks consult the fault settings by exact path.
 */
#include "system/memory_services.h"

#include <algorithm>

namespace velquor::system {

std::string MemoryServices::TemporaryPath(size_t limit) {
  return temporary_path.size() > limit ? std::string() : temporary_path;
}

bool MemoryServices::TakeEntry() {
  if (entries_left == 0) return false;
  --entries_left;
  return true;
}

std::string MemoryServices::MakePrivateDirectory(const std::string& parent) {
  if (!TakeEntry()) return std::string();
  std::string path = parent;
  if (!path.empty() && path.back() != '/') path += '/';
  path += "velquor-" + std::to_string(++directories_made_);
  directories.insert(path);
  return path;
}

void MemoryServices::RemoveDirectoryTree(const std::string& path) {
  if (path.empty()) return;
  // The closing separator keeps siblings apart: removing /temp/velquor-1 must not take
  // /temp/velquor-10/a along.
  const std::string inside = path.back() == '/' ? path : path + '/';
  const auto below = [&](const std::string& name) { return name.rfind(inside, 0) == 0; };
  std::erase_if(files, [&](const auto& file) { return below(file.first); });
  std::erase_if(directories, below);
  directories.erase(inside.substr(0, inside.size() - 1));
}

bool MemoryServices::RegularFileExists(const std::string& path) {
  const bool exists = files.count(path) != 0;
  // The answer was taken before the file goes, so this call still says true and the next read
  // finds nothing.
  if (vanishing.erase(path) != 0) files.erase(path);
  return exists;
}

void MemoryServices::DeleteFileAt(const std::string& path) {
  files.erase(path);
}

ReadResult MemoryServices::ReadFilePrefix(const std::string& path, size_t limit,
                                          std::string* contents, std::string* reason) {
  contents->clear();
  const auto file = files.find(path);
  if (file == files.end()) return ReadResult::kNotRegularFile;
  const auto failure = unreadable.find(path);
  if (failure != unreadable.end()) {
    *reason = failure->second;
    return ReadResult::kFailed;
  }
  *contents = file->second.substr(0, limit);
  return ReadResult::kOk;
}

WriteResult MemoryServices::WriteWholeFile(const std::string& path, const uint8_t* bytes,
                                           size_t size) {
  const auto file = files.find(path);
  if (file == files.end() && !TakeEntry()) return WriteResult::kCannotCreate;
  std::string& contents = files[path];
  // An overwrite gets its old bytes back first: with 3 left and 5 in the file, a write of 10
  // stores 8, leaves 0 and reports kShortWrite. For a new file, `file` still equals end() after
  // the insertion above.
  if (file != files.end()) bytes_left += contents.size();
  const size_t written = std::min(size, bytes_left);
  contents.clear();
  if (written != 0) contents.assign(reinterpret_cast<const char*>(bytes), written);
  bytes_left -= written;
  return written == size ? WriteResult::kOk : WriteResult::kShortWrite;
}

}  // namespace velquor::system
