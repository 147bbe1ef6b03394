// An audio output: a device that plays 16-bit stereo at 44100 Hz and, on a thread of its own,
// asks a fill function for the next frames whenever it needs them. Opening an output starts it;
// destroying it stops it and returns only once the fill function can no longer run. Device
// numbers follow the library's convention: -1 is the system's default device, 0 is "no sound"
// (the null output, which still asks for frames in real time so the music goes on silently),
// 1 and up are the system's devices in its own order.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velquor::music {

inline constexpr int kDefaultDevice = -1;
inline constexpr int kNoSoundDevice = 0;
inline constexpr int kOutputRate = 44100;
inline constexpr size_t kBytesPerFrame = 4;  // 16-bit stereo

// Writes frame_count interleaved stereo frames. Runs on the output's thread.
using FillFunction = void (*)(void* user, int16_t* frames, size_t frame_count);

enum class OutputError {
  kNone,
  kNoSuchDevice,  // the number names no device
  kDriver,        // the audio system or the device cannot be opened
  kMemory,
};

class Output {
 public:
  virtual ~Output() = default;
};

// nullptr with the reason in *error when the output cannot be opened.
Output* OpenOutput(int device, FillFunction fill, void* user, OutputError* error);

// Writes the device's name, zero-terminated and cut to fit `size` bytes.
OutputError DescribeOutput(int device, char* name, size_t size);

// The system's devices (-1 and 1 and up), implemented once per target by the one backend built
// for it: waveOut on Windows, SDL2 audio elsewhere.
Output* OpenSystemOutput(int device, FillFunction fill, void* user, OutputError* error);
OutputError DescribeSystemDevice(int device, char* name, size_t size);

// Device 0: no sound, real-time pace.
Output* OpenNullOutput(FillFunction fill, void* user, OutputError* error);

// Copies a zero-terminated text into a buffer of `size` bytes, cut to fit.
void CopyName(const char* text, char* name, size_t size);

}  // namespace velquor::music
