// The in-memory twin of the operating system's services, for tests: files are strings in a map,
// directories names in a set, and the faults a real disk or file system shows are settings. A
// test sets the faults it wants, hands the twin to the unit under test, and reads the files back
// from `files`. No library image runs inside the twin, so a library never loads from it.
#pragma once

#include <cstddef>
#include <limits>
#include <map>
#include <set>
#include <string>

#include "system/services.h"

namespace velquor::system {

class MemoryServices final : public Services {
 public:
  // The temporary directory the twin reports; empty: the system names none.
  std::string temporary_path = "/temp/";
  bool private_temporary_directory = true;
  // How many more files and directories the disk takes, like the inodes of a small file system;
  // creating one more is refused. Deleting gives none back.
  size_t entries_left = std::numeric_limits<size_t>::max();
  // How many more bytes the disk takes; a write past them is cut short there.
  size_t bytes_left = std::numeric_limits<size_t>::max();
  // Files that exist when asked about and are gone before they are read, as when another
  // program deletes one in between.
  std::set<std::string> vanishing;
  // Files that open but whose reading fails, with the system's words for why.
  std::map<std::string, std::string> unreadable;

  std::map<std::string, std::string> files;
  std::set<std::string> directories;

  char PathSeparator() override { return '/'; }
  std::string TemporaryPath(size_t limit) override;
  bool UsesPrivateTemporaryDirectory() override { return private_temporary_directory; }
  std::string MakePrivateDirectory(const std::string& parent) override;
  void RemoveDirectoryTree(const std::string& path) override;
  bool RegularFileExists(const std::string& path) override;
  void DeleteFileAt(const std::string& path) override;
  ReadResult ReadFilePrefix(const std::string& path, size_t limit, std::string* contents,
                            std::string* reason) override;
  WriteResult WriteWholeFile(const std::string& path, const uint8_t* bytes, size_t size) override;
  void* OpenLibrary(const std::string&, std::string* reason) override {
    *reason = "no library loads from memory";
    return nullptr;
  }
  void* LibraryEntry(void*, const char*) override { return nullptr; }
  void CloseLibrary(void*) override {}

 private:
  // Takes one of the entries left; false when there is none.
  bool TakeEntry();

  int directories_made_ = 0;
};

}  // namespace velquor::system
