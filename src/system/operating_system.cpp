// The real services: each call goes to this system's own implementation in posix/ or windows/.
#include "system/system.h"

namespace velquor::system {
namespace {

class NativeServices final : public Services {
 public:
  char PathSeparator() override { return system::PathSeparator(); }
  std::string TemporaryPath(size_t limit) override { return system::TemporaryPath(limit); }
  bool UsesPrivateTemporaryDirectory() override { return system::UsesPrivateTemporaryDirectory(); }
  std::string MakePrivateDirectory(const std::string& parent) override {
    return system::MakePrivateDirectory(parent);
  }
  void RemoveDirectoryTree(const std::string& path) override { system::RemoveDirectoryTree(path); }
  bool RegularFileExists(const std::string& path) override {
    return system::RegularFileExists(path);
  }
  void DeleteFileAt(const std::string& path) override { system::DeleteFileAt(path); }
  ReadResult ReadFilePrefix(const std::string& path, size_t limit, std::string* contents,
                            std::string* reason) override {
    return system::ReadFilePrefix(path, limit, contents, reason);
  }
  WriteResult WriteWholeFile(const std::string& path, const uint8_t* bytes, size_t size) override {
    return system::WriteWholeFile(path, bytes, size);
  }
  void* OpenLibrary(const std::string& path, std::string* reason) override {
    return system::OpenLibrary(path, reason);
  }
  void* LibraryEntry(void* library, const char* name) override {
    return system::LibraryEntry(library, name);
  }
  void CloseLibrary(void* library) override { system::CloseLibrary(library); }
};

// Holds no state, so it is made before any code runs and nothing depends on its order.
constinit NativeServices native_services;

}  // namespace

Services& OperatingSystem() {
  return native_services;
}

}  // namespace velquor::system
