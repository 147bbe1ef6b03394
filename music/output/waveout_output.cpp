// The system's devices through waveOut (winmm): a few short buffers kept queued by a thread of
// the library's own, woken by the driver's event whenever a buffer has played out. -1 is the
// wave mapper, the system's default device.
#include <windows.h>
// mmsystem.h needs the types of windows.h first.
#include <mmsystem.h>

#include <atomic>
#include <new>

#include "output.h"
#include "threads.h"

namespace velquor::music {
namespace {

// Four buffers of 512 frames: about 46 ms queued, 12 ms per refill.
constexpr int kBufferCount = 4;
constexpr size_t kBufferFrames = 512;

class WaveOutput final : public Output {
 public:
  WaveOutput(FillFunction fill, void* user) : fill_(fill), user_(user) {}
  ~WaveOutput() override {
    if (thread_started_) {
      stopping_.store(true);
      SetEvent(buffer_done_);
      thread_.Join();
    }
    if (wave_ != nullptr) {
      waveOutReset(wave_);
      for (WAVEHDR& header : headers_) {
        if (header.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(wave_, &header, sizeof header);
      }
      waveOutClose(wave_);
    }
    if (buffer_done_ != nullptr) CloseHandle(buffer_done_);
  }

  OutputError Open(int device) {
    if (device != kDefaultDevice && static_cast<UINT>(device) > waveOutGetNumDevs()) {
      return OutputError::kNoSuchDevice;
    }
    // The system's audio layer winds down on worker threads of its own after a device closes.
    // A program that unloads this library would take winmm with it while those threads may
    // still run, and under Wine that teardown can race with the process's exit and crash it.
    // Kept for the process's life, winmm ends as it does in any program linked to it.
    HMODULE winmm;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_PIN, "winmm.dll", &winmm);
    buffer_done_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (buffer_done_ == nullptr) return OutputError::kDriver;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = kOutputRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = kBytesPerFrame;
    format.nAvgBytesPerSec = kOutputRate * kBytesPerFrame;
    const UINT id = device == kDefaultDevice ? WAVE_MAPPER : static_cast<UINT>(device - 1);
    if (waveOutOpen(&wave_, id, &format, reinterpret_cast<DWORD_PTR>(buffer_done_), 0,
                    CALLBACK_EVENT) != MMSYSERR_NOERROR) {
      wave_ = nullptr;
      return OutputError::kDriver;
    }
    for (int i = 0; i < kBufferCount; ++i) {
      WAVEHDR& header = headers_[i];
      header = WAVEHDR{};
      header.lpData = reinterpret_cast<LPSTR>(samples_[i]);
      header.dwBufferLength = kBufferFrames * kBytesPerFrame;
      if (waveOutPrepareHeader(wave_, &header, sizeof header) != MMSYSERR_NOERROR) {
        return OutputError::kDriver;
      }
    }
    thread_started_ = thread_.Start(Run, this);
    return thread_started_ ? OutputError::kNone : OutputError::kDriver;
  }

 private:
  static void Run(void* argument) { static_cast<WaveOutput*>(argument)->Feed(); }

  void Queue(WAVEHDR& header) {
    fill_(user_, reinterpret_cast<int16_t*>(header.lpData), kBufferFrames);
    waveOutWrite(wave_, &header, sizeof header);
  }

  void Feed() {
    for (WAVEHDR& header : headers_) Queue(header);
    while (true) {
      WaitForSingleObject(buffer_done_, INFINITE);
      if (stopping_.load()) return;
      for (WAVEHDR& header : headers_) {
        // The driver sets WHDR_DONE from its own thread once the buffer has played.
        if (static_cast<volatile DWORD&>(header.dwFlags) & WHDR_DONE) Queue(header);
      }
    }
  }

  FillFunction fill_;
  void* user_;
  HWAVEOUT wave_ = nullptr;
  HANDLE buffer_done_ = nullptr;
  WAVEHDR headers_[kBufferCount]{};
  int16_t samples_[kBufferCount][kBufferFrames * 2]{};
  std::atomic<bool> stopping_{false};
  bool thread_started_ = false;
  Thread thread_;
};

}  // namespace

Output* OpenSystemOutput(int device, FillFunction fill, void* user, OutputError* error) {
  auto* output = new (std::nothrow) WaveOutput(fill, user);
  if (output == nullptr) {
    *error = OutputError::kMemory;
    return nullptr;
  }
  *error = output->Open(device);
  if (*error == OutputError::kNone) return output;
  delete output;
  return nullptr;
}

OutputError DescribeSystemDevice(int device, char* name, size_t size) {
  if (device < 1 || static_cast<UINT>(device) > waveOutGetNumDevs()) {
    return OutputError::kNoSuchDevice;
  }
  WAVEOUTCAPSA capabilities;
  if (waveOutGetDevCapsA(static_cast<UINT>(device - 1), &capabilities, sizeof capabilities) !=
      MMSYSERR_NOERROR) {
    return OutputError::kDriver;
  }
  CopyName(capabilities.szPname, name, size);
  return OutputError::kNone;
}

}  // namespace velquor::music
