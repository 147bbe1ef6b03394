// Entry points of the library as a whole: its version, its error code, and the output device
// with its volume and CPU share.
#include "library.h"

using namespace velquor::music;

namespace {

constexpr uint32_t kRequiredFrequency = kOutputRate;

int32_t ErrorCodeOf(OutputError error) {
  switch (error) {
    case OutputError::kNone:
      return BASSMOD_OK;
    case OutputError::kNoSuchDevice:
      return BASSMOD_ERROR_DEVICE;
    case OutputError::kMemory:
      return BASSMOD_ERROR_MEMORY;
    case OutputError::kDriver:
      break;
  }
  return BASSMOD_ERROR_DRIVER;
}

// Opening, closing or asking the audio system from a sync callback could only deadlock: closing
// waits for the very thread the callback runs on, and another thread may hold the device lock
// while it waits for `lock`, which the callback's thread holds. Checked before the device lock
// is taken.
bool InSyncCallback() {
  ScopedLock guard(library.lock);
  return library.in_sync_callback;
}

}  // namespace

BASSMODDEF(uint32_t) BASSMOD_GetVersion(void) {
  Succeed();
  return BASSMOD_VERSION;
}

BASSMODDEF(int32_t) BASSMOD_ErrorGetCode(void) {
  return ThreadNumber();
}

BASSMODDEF(const char*) BASSMOD_GetDeviceDescription(int32_t device) {
  if (InSyncCallback()) {
    Fail(BASSMOD_ERROR_NOTAVAIL);
    return nullptr;
  }
  // Under the device lock but not `lock`: the audio system may take its time, and playing must
  // not wait for it.
  ScopedLock device_guard(library.device_lock);
  const OutputError error =
      DescribeOutput(device, library.device_description, sizeof library.device_description);
  if (error != OutputError::kNone) {
    Fail(ErrorCodeOf(error));
    return nullptr;
  }
  Succeed();
  return library.device_description;
}

BASSMODDEF(BASSMOD_BOOL) BASSMOD_Init(int32_t device, uint32_t frequency, uint32_t flags) {
  if (InSyncCallback()) return Fail(BASSMOD_ERROR_NOTAVAIL);
  ScopedLock device_guard(library.device_lock);
  if (library.output != nullptr) return Fail(BASSMOD_ERROR_ALREADY);
  if (device < BASSMOD_DEVICE_DEFAULT) return Fail(BASSMOD_ERROR_DEVICE);
  if (frequency != kRequiredFrequency || flags != 0) return Fail(BASSMOD_ERROR_PARAMETER);
  OutputError error;
  Output* output = OpenOutput(device, RenderMusic, &library, &error);
  if (output == nullptr) return Fail(ErrorCodeOf(error));
  ScopedLock guard(library.lock);
  library.output = output;
  library.cpu_percent = 0;
  return Succeed();
}

BASSMODDEF(BASSMOD_BOOL) BASSMOD_Free(void) {
  if (InSyncCallback()) return Fail(BASSMOD_ERROR_NOTAVAIL);
  Output* closing;
  ScopedLock device_guard(library.device_lock);
  {
    ScopedLock guard(library.lock);
    if (library.output == nullptr) return Fail(BASSMOD_ERROR_INIT);
    closing = library.output;
    library.output = nullptr;
    library.activity = Activity::kStopped;
    library.cpu_percent = 0;
  }
  // Without the lock: closing waits for the fill function, which takes it.
  delete closing;
  return Succeed();
}

BASSMODDEF(float) BASSMOD_GetCPU(void) {
  ScopedLock guard(library.lock);
  Succeed();
  return library.output == nullptr ? 0.0f : library.cpu_percent;
}

BASSMODDEF(int32_t) BASSMOD_GetVolume(void) {
  ScopedLock guard(library.lock);
  if (library.output == nullptr) {
    Fail(BASSMOD_ERROR_INIT);
    return -1;
  }
  Succeed();
  return static_cast<int32_t>(library.volume);
}

BASSMODDEF(BASSMOD_BOOL) BASSMOD_SetVolume(uint32_t volume) {
  ScopedLock guard(library.lock);
  if (library.output == nullptr) return Fail(BASSMOD_ERROR_INIT);
  if (volume > kMaxVolume) return Fail(BASSMOD_ERROR_PARAMETER);
  library.volume = volume;
  return Succeed();
}
