// The Windows services, through the ANSI entry points of kernel32.
#include "system/native_services.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstring>

namespace velquor::system {

namespace {

// The system's own words for an error code, without the line break it ends them with.
std::string DescribeError(DWORD code) {
  char text[512];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                code, 0, text, sizeof text, nullptr);
  while (length > 0 &&
         (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == ' ')) {
    --length;
  }
  if (length == 0) return "system error " + std::to_string(code);
  return std::string(text, length);
}

// Device names (NUL, CON, COM1, in any directory and with any extension) and paths in the
// device namespace (pipes, drives, devices) name nothing on a disk: their full paths all start
// with the device prefix "\\.\". This is known without opening them, which for a pipe would
// already take its end.
bool NamesDevice(const std::string& path) {
  char full[MAX_PATH];
  DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
  return length >= 4 && length < sizeof full && std::strncmp(full, "\\\\.\\", 4) == 0;
}

bool IsDirectory(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string Join(const std::string& directory, const std::string& name) {
  if (!directory.empty() && (directory.back() == '\\' || directory.back() == '/')) {
    return directory + name;
  }
  return directory + '\\' + name;
}

}  // namespace

char NativeServices::PathSeparator() {
  return '\\';
}

std::string NativeServices::TemporaryPath(size_t limit) {
  char buffer[1024];
  DWORD length = GetTempPathA(sizeof buffer, buffer);
  // A length as large as the buffer is the size the path would need, not a path.
  if (length == 0 || length > limit || length >= sizeof buffer) return "";
  return std::string(buffer, length);
}

bool NativeServices::UsesPrivateTemporaryDirectory() {
  return false;
}

std::string NativeServices::MakePrivateDirectory(const std::string& parent) {
  // Only the name has to be new: the parent is the user's own temporary directory.
  std::string stem = Join(parent, "velquor-" + std::to_string(GetCurrentProcessId()) + "-");
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = stem + std::to_string(attempt);
    if (CreateDirectoryA(path.c_str(), nullptr)) return path;
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  return "";
}

void NativeServices::RemoveDirectoryTree(const std::string& path) {
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA(Join(path, "*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::string name = entry.cFileName;
      if (name == "." || name == "..") continue;
      std::string inner = Join(path, name);
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveDirectoryTree(inner);
      } else {
        DeleteFileA(inner.c_str());
      }
    } while (FindNextFileA(search, &entry));
    FindClose(search);
  }
  RemoveDirectoryA(path.c_str());
}

bool NativeServices::RegularFileExists(const std::string& path) {
  if (NamesDevice(path)) return false;
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

void NativeServices::DeleteFileAt(const std::string& path) {
  DeleteFileA(path.c_str());
}

ReadResult NativeServices::ReadFilePrefix(const std::string& path, size_t limit,
                                          std::string* contents, std::string* reason) {
  contents->clear();
  // A directory cannot be opened as a file at all; say what it is rather than "access denied".
  if (IsDirectory(path) || NamesDevice(path)) return ReadResult::kNotRegularFile;
  // Sharing everything: an editor that holds the file open for writing, or a program about to
  // delete it, does not stop the intro from reading what is there now.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // Gone between the caller's check and this open: as if it had never been there.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      return ReadResult::kNotRegularFile;
    }
    *reason = DescribeError(error);
    return ReadResult::kFailed;
  }
  // Pipes, consoles and devices could block or never end: only disk files are read.
  BY_HANDLE_FILE_INFORMATION information;
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    CloseHandle(file);
    return ReadResult::kNotRegularFile;
  }
  uint64_t size =
      (static_cast<uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
  contents->resize(static_cast<size_t>(std::min<uint64_t>(size, limit)));
  size_t filled = 0;
  while (filled < contents->size()) {
    DWORD wanted = static_cast<DWORD>(std::min<size_t>(contents->size() - filled, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(file, contents->data() + filled, wanted, &got, nullptr)) {
      *reason = DescribeError(GetLastError());
      CloseHandle(file);
      contents->clear();
      return ReadResult::kFailed;
    }
    // The file shrank while it was read: what was there is the prefix.
    if (got == 0) break;
    filled += got;
  }
  contents->resize(filled);
  CloseHandle(file);
  return ReadResult::kOk;
}

WriteResult NativeServices::WriteWholeFile(const std::string& path, const uint8_t* bytes,
                                           size_t size) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return WriteResult::kCannotCreate;
  size_t written = 0;
  while (written < size) {
    DWORD wanted = static_cast<DWORD>(std::min<size_t>(size - written, 1u << 30));
    DWORD done = 0;
    if (!WriteFile(file, bytes + written, wanted, &done, nullptr) || done == 0) break;
    written += done;
  }
  CloseHandle(file);
  return written == size ? WriteResult::kOk : WriteResult::kShortWrite;
}

void* NativeServices::OpenLibrary(const std::string& path, std::string* reason) {
  // A missing library must be an error value here, not a system dialog in front of the intro.
  UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE library = LoadLibraryA(path.c_str());
  const DWORD error = GetLastError();
  SetErrorMode(previous);
  if (!library && reason) *reason = DescribeError(error);
  return reinterpret_cast<void*>(library);
}

void* NativeServices::LibraryEntry(void* library, const char* name) {
  if (!library) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void NativeServices::CloseLibrary(void* library) {
  if (library) FreeLibrary(static_cast<HMODULE>(library));
}

// Holds no state, so it is made before any code runs and nothing depends on its order.
constinit NativeServices native_services;

Services& OperatingSystem() {
  return native_services;
}

}  // namespace velquor::system
