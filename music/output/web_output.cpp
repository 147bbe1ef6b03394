// The page's sound through Web Audio. The page asks for one AudioContext at 44100 Hz once the
// browser allows sound (at once, or after the first click or key) and keeps it as
// Module.audioContext; an output is a script processor node on it whose callback asks the fill
// function for each buffer, so the device's own clock paces the music and it cannot drift from
// what is heard or leave gaps. A browser may grant another rate: the output then resamples. Closing
// the output disconnects the node: the music stops at once.
#include <emscripten/emscripten.h>

#include <new>

#include "output.h"

extern "C" {

// clang-format off
EM_JS(int, velquor_audio_open, (void* output, int frames, int rate), {
  const context = Module.audioContext;
  if (!context || context.state === "closed") return 0;
  const node = context.createScriptProcessor(frames, 0, 2);
  // The output's frames, taken from the fill function as the device's rate uses them up: at the
  // same rate one for one, at another rate interpolated between the two nearest (straight-line),
  // so the music keeps its tempo and pitch. `position` is where the next device frame falls,
  // counted from the output frame in `left[0]` and `right[0]`.
  const step = rate / context.sampleRate;
  const left = new Float32Array(Math.ceil(frames * step) + 3);
  const right = new Float32Array(left.length);
  let held = 0;
  let position = 0;
  const take = (count) => {
    while (count > 0) {
      const taken = Math.min(count, frames);
      const at = _velquor_audio_fill(output, taken) >> 1;
      for (let i = 0; i < taken; ++i, ++held) {
        left[held] = HEAP16[at + 2 * i] / 32768;
        right[held] = HEAP16[at + 2 * i + 1] / 32768;
      }
      count -= taken;
    }
  };
  node.onaudioprocess = (event) => {
    const buffer = event.outputBuffer;
    const count = buffer.length;
    const end = position + (count - 1) * step;
    take(Math.floor(end) + 2 - held);
    const outLeft = buffer.getChannelData(0);
    const outRight = buffer.getChannelData(1);
    for (let i = 0; i < count; ++i) {
      const at = position + i * step;
      const index = Math.floor(at);
      const weight = at - index;
      outLeft[i] = left[index] + (left[index + 1] - left[index]) * weight;
      outRight[i] = right[index] + (right[index + 1] - right[index]) * weight;
    }
    // The frames still needed move to the front.
    position += count * step;
    const kept = Math.floor(position);
    left.copyWithin(0, kept, held);
    right.copyWithin(0, kept, held);
    held -= kept;
    position -= kept;
  };
  node.connect(context.destination);
  Module.audioNodes = Module.audioNodes || new Map();
  Module.audioNodes.set(output, node);
  return 1;
});

EM_JS(void, velquor_audio_close, (void* output), {
  const node = Module.audioNodes.get(output);
  node.onaudioprocess = null;
  node.disconnect();
  Module.audioNodes.delete(output);
});
// clang-format on
}

namespace velquor::music {
namespace {

// About 46 ms: long enough that a busy frame does not starve the device, short enough that
// the music starts with the start frame.
constexpr int kBufferFrames = 2048;

class WebOutput final : public Output {
 public:
  WebOutput(FillFunction fill, void* user) : fill_(fill), user_(user) {}
  ~WebOutput() override {
    if (open_) velquor_audio_close(this);
  }

  bool Open() {
    open_ = velquor_audio_open(this, kBufferFrames, kOutputRate) != 0;
    return open_;
  }

  const int16_t* Fill(int frames) {
    const size_t count = frames < kBufferFrames ? static_cast<size_t>(frames) : kBufferFrames;
    fill_(user_, samples_, count);
    return samples_;
  }

 private:
  FillFunction fill_;
  void* user_;
  bool open_ = false;
  int16_t samples_[kBufferFrames * 2];
};

constexpr char kDeviceName[] = "Web Audio";

}  // namespace

Output* OpenSystemOutput(int device, FillFunction fill, void* user, OutputError* error) {
  if (device != kDefaultDevice && device != 1) {
    *error = OutputError::kNoSuchDevice;
    return nullptr;
  }
  auto* output = new (std::nothrow) WebOutput(fill, user);
  if (output == nullptr) {
    *error = OutputError::kMemory;
    return nullptr;
  }
  if (!output->Open()) {
    delete output;
    *error = OutputError::kDriver;
    return nullptr;
  }
  *error = OutputError::kNone;
  return output;
}

OutputError DescribeSystemDevice(int device, char* name, size_t size) {
  if (device != 1) return OutputError::kNoSuchDevice;
  CopyName(kDeviceName, name, size);
  return OutputError::kNone;
}

}  // namespace velquor::music

// Called by the node for each buffer: renders it and returns where its samples are.
extern "C" EMSCRIPTEN_KEEPALIVE const int16_t* velquor_audio_fill(void* output, int frames) {
  return static_cast<velquor::music::WebOutput*>(output)->Fill(frames);
}
