// Regular files on Windows. Opening a pipe, the console or a device returns at once; what it
// is shows only afterwards, so anything but a file on disk is closed again unread. Other
// programs may go on writing, renaming or deleting the file meanwhile, as they could before.
#include <windows.h>

#include "regular_file.h"

namespace velquor::music {

RegularFile::RegularFile(const char* path) {
  HANDLE file =
      CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  // A directory does not open as a file at all; anything else that opens is asked what it is.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return;
  }
  DWORD high = 0;
  const DWORD low = GetFileSize(file, &high);
  handle_ = reinterpret_cast<intptr_t>(file);
  size_ = high != 0 ? UINT32_MAX : low;
}

RegularFile::~RegularFile() {
  if (IsOpen()) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool RegularFile::Read(uint32_t offset, uint8_t* into, uint32_t length) {
  // A file on disk gives all that was asked for in one read, or less only at its end (it
  // shrank since it was measured).
  OVERLAPPED at = {};
  at.Offset = offset;
  DWORD got = 0;
  return IsOpen() && ReadFile(reinterpret_cast<HANDLE>(handle_), into, length, &got, &at) &&
         got == length;
}

}  // namespace velquor::music
