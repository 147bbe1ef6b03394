// The services of the system the program is built for: one class, whose definition each system
// gives in its own folder (posix/: files and directories through the C library, the temporary
// directory $TMPDIR names or /tmp, the dynamic loader; windows/: the ANSI entry points of
// kernel32, which every Windows version the intro runs on has). A system whose files are
// POSIX but whose libraries load otherwise overrides the three library calls.
#pragma once

#include "system/services.h"

namespace velquor::system {

class NativeServices : public Services {
 public:
  char PathSeparator() override;
  // With its trailing separator.
  std::string TemporaryPath(size_t limit) override;
  // POSIX: /tmp is shared by every user. Windows: the temporary directory is the user's own.
  bool UsesPrivateTemporaryDirectory() override;
  std::string MakePrivateDirectory(const std::string& parent) override;
  void RemoveDirectoryTree(const std::string& path) override;
  // Windows: device names (NUL, CON, COM1, in any directory and with any extension) are no files.
  bool RegularFileExists(const std::string& path) override;
  void DeleteFileAt(const std::string& path) override;
  // Whoever else has the file open: an editor writing it, a program about to delete it.
  ReadResult ReadFilePrefix(const std::string& path, size_t limit, std::string* contents,
                            std::string* reason) override;
  WriteResult WriteWholeFile(const std::string& path, const uint8_t* bytes, size_t size) override;
  // Windows: suppresses the system's own error boxes for the duration of the load and restores
  // the previous error mode afterwards.
  void* OpenLibrary(const std::string& path, std::string* reason) override;
  void* LibraryEntry(void* library, const char* name) override;
  void CloseLibrary(void* library) override;
};

}  // namespace velquor::system
