// Chooses between the null output (device 0) and the system's devices.
#include "output.h"

namespace velquor::music {

Output* OpenOutput(int device, FillFunction fill, void* user, OutputError* error) {
  // Only numbers below -1 are refused here; one past the last device goes on to the system
  // backend, which knows the count.
  if (device < kDefaultDevice) {
    *error = OutputError::kNoSuchDevice;
    return nullptr;
  }
  if (device == kNoSoundDevice) return OpenNullOutput(fill, user, error);
  return OpenSystemOutput(device, fill, user, error);
}

OutputError DescribeOutput(int device, char* name, size_t size) {
  // Stricter than opening: -1 is refused too, so the backend is asked only about 1 and up.
  if (device < kNoSoundDevice) return OutputError::kNoSuchDevice;
  if (device == kNoSoundDevice) {
    CopyName("No sound", name, size);
    return OutputError::kNone;
  }
  return DescribeSystemDevice(device, name, size);
}

void CopyName(const char* text, char* name, size_t size) {
  if (size == 0) return;
  size_t length = 0;
  // Keeps one byte for the terminator: with size 4, "No sound" becomes "No " and the zero lands at
  // index 3.
  while (length + 1 < size && text[length] != '\0') {
    name[length] = text[length];
    ++length;
  }
  name[length] = '\0';
}

}  // namespace velquor::music
