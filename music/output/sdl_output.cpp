// The system's devices through SDL2 audio. Only the audio subsystem is started, and stopped
// again when the output closes, so a host program that uses SDL for its own window is left as
// it was. SDL runs the callback on its audio thread and converts if the device wants another
// format.
#include <SDL.h>

#include <new>

#include "output.h"

namespace velquor::music {
namespace {

// 1024 frames: about 23 ms, short enough that a position change is heard at once.
constexpr Uint16 kBufferFrames = 1024;

// Starts the audio subsystem for one use; each success is matched by one SDL_QuitSubSystem.
bool StartAudio() {
  return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}
void StopAudio() {
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The name SDL opens device `device` (1 and up) by; nullptr when there is no such device.
const char* DeviceName(int device) {
  const int count = SDL_GetNumAudioDevices(0);
  if (device > count) return nullptr;
  return SDL_GetAudioDeviceName(device - 1, 0);
}

// Made after one StartAudio, which it owns: the subsystem must outlive the device.
class SdlOutput final : public Output {
 public:
  SdlOutput(FillFunction fill, void* user) : fill_(fill), user_(user) {}
  ~SdlOutput() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    StopAudio();
  }

  bool Open(const char* device_name) {
    SDL_AudioSpec wanted{};
    wanted.freq = kOutputRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = kBufferFrames;
    wanted.callback = Fill;
    wanted.userdata = this;
    SDL_AudioSpec obtained;
    device_ = SDL_OpenAudioDevice(device_name, 0, &wanted, &obtained, 0);
    if (device_ == 0) return false;
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

 private:
  static void SDLCALL Fill(void* user, Uint8* stream, int bytes) {
    auto* self = static_cast<SdlOutput*>(user);
    self->fill_(self->user_, reinterpret_cast<int16_t*>(stream),
                static_cast<size_t>(bytes) / kBytesPerFrame);
  }

  FillFunction fill_;
  void* user_;
  SDL_AudioDeviceID device_ = 0;
};

}  // namespace

Output* OpenSystemOutput(int device, FillFunction fill, void* user, OutputError* error) {
  if (!StartAudio()) {
    *error = OutputError::kDriver;
    return nullptr;
  }
  auto* output = new (std::nothrow) SdlOutput(fill, user);
  if (output == nullptr) {
    StopAudio();
    *error = OutputError::kMemory;
    return nullptr;
  }
  const char* name = device == kDefaultDevice ? nullptr : DeviceName(device);
  if (device != kDefaultDevice && name == nullptr) {
    *error = OutputError::kNoSuchDevice;
  } else if (!output->Open(name)) {
    *error = OutputError::kDriver;
  } else {
    *error = OutputError::kNone;
    return output;
  }
  delete output;
  return nullptr;
}

OutputError DescribeSystemDevice(int device, char* name, size_t size) {
  if (!StartAudio()) return OutputError::kDriver;
  const char* found = DeviceName(device);
  if (found != nullptr) CopyName(found, name, size);
  StopAudio();
  return found == nullptr ? OutputError::kNoSuchDevice : OutputError::kNone;
}

}  // namespace velquor::music
