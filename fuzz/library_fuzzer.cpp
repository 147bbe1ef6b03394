// libFuzzer target for the music library's front door: the input is a module and a script of
// calls to the exported C entry points, the way a program drives them. Loads from memory take
// offsets and lengths into the input, a load replaces the module playing, and positions,
// lengths, scalers and syncs are set and asked for; sync callbacks call back into the library
// as programs do. The system's audio device is replaced by one the script drives by hand, so
// every frame is rendered on the fuzzer's own thread and each run is the same.
//
// The script is read from the end of the input backwards, so a plain module file is a good
// seed: its front is the module.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bassmod.h"
#include "output.h"

namespace velquor::music {
namespace {

// The device the script plays: it renders only when the script asks it for frames.
class ManualOutput final : public Output {
 public:
  ManualOutput(FillFunction fill, void* user) : fill_(fill), user_(user) {}
  ~ManualOutput() override;
  void Pull(size_t frames) {
    std::vector<int16_t> buffer(2 * frames);
    fill_(user_, buffer.data(), frames);
  }

 private:
  FillFunction fill_;
  void* user_;
};

ManualOutput* open_output = nullptr;

ManualOutput::~ManualOutput() {
  open_output = nullptr;
}

}  // namespace

Output* OpenSystemOutput(int, FillFunction fill, void* user, OutputError* error) {
  open_output = new ManualOutput(fill, user);
  *error = OutputError::kNone;
  return open_output;
}

OutputError DescribeSystemDevice(int device, char* name, size_t size) {
  if (device > 1) return OutputError::kNoSuchDevice;
  CopyName("Fuzzing", name, size);
  return OutputError::kNone;
}

}  // namespace velquor::music

namespace {

// The calls to make, read from the end of the input towards its front; once it is used up,
// every number reads as 0.
class Script {
 public:
  Script(const uint8_t* data, size_t size) : data_(data), left_(size) {}
  bool Empty() const { return left_ == 0; }
  uint32_t Any() {
    uint32_t value = 0;
    for (int byte = 0; byte < 4 && left_ > 0; ++byte) value = value << 8 | data_[--left_];
    return value;
  }
  // A number from 0 to `highest`, from as few bytes as it needs.
  uint32_t UpTo(uint32_t highest) {
    uint32_t value = 0;
    for (uint32_t range = highest; range != 0 && left_ > 0; range >>= 8) {
      value = value << 8 | data_[--left_];
    }
    return highest == UINT32_MAX ? value : value % (highest + 1);
  }
  bool Choice() { return UpTo(1) != 0; }

 private:
  const uint8_t* data_;
  size_t left_;
};

// The whole input, which loads take their ranges from.
const uint8_t* input_data = nullptr;
size_t input_size = 0;

// Loading a hostile module may take the length scan's whole bound, twice, and is slow under the
// sanitizers: a few loads per input keep every run quick.
constexpr int kMostLoads = 4;
int loads_left = 0;

bool TakeLoad() {
  if (loads_left == 0) return false;
  --loads_left;
  return true;
}

// What a sync callback does besides being called: its user pointer is one of these.
enum CallbackAction : uintptr_t {
  kJustReturn,
  kAskPosition,
  kMoveToReachedRow,
  kStop,
  kRemoveItself,
  kFreeMusic,
  kReloadWhole,
  kSetAnotherSync,
  kCallbackActions
};

void BASSMOD_CALL OnSync(uint32_t sync, uint32_t data, void* user) {
  switch (reinterpret_cast<uintptr_t>(user)) {
    case kAskPosition:
      BASSMOD_MusicGetPosition();
      break;
    case kMoveToReachedRow:
      BASSMOD_MusicSetPosition(data);
      break;
    case kStop:
      BASSMOD_MusicStop();
      break;
    case kRemoveItself:
      BASSMOD_MusicRemoveSync(sync);
      break;
    case kFreeMusic:
      BASSMOD_MusicFree();
      break;
    case kReloadWhole:
      if (TakeLoad()) {
        BASSMOD_MusicLoad(1, input_data, 0, static_cast<uint32_t>(input_size), BASSMOD_MUSIC_LOOP);
      }
      break;
    case kSetAnotherSync:
      BASSMOD_MusicSetSync(BASSMOD_SYNC_POSITION, BASSMOD_POSITION(0, BASSMOD_POSITION_ANY), OnSync,
                           reinterpret_cast<void*>(kJustReturn));
      break;
    default:
      break;
  }
}

// A position the song may or may not have: small orders and rows, any of either (as syncs take
// them), or any number at all.
uint32_t SomePosition(Script& script) {
  switch (script.UpTo(3)) {
    case 0:
      return script.Any();
    case 1:
      return BASSMOD_POSITION(BASSMOD_POSITION_ANY, BASSMOD_POSITION_ANY);
    case 2:
      return BASSMOD_POSITION(script.UpTo(8), BASSMOD_POSITION_ANY);
    default:
      return BASSMOD_POSITION(script.UpTo(130), script.UpTo(70));
  }
}

// Flags a program might pass: the known ones, or any bits at all.
uint32_t SomeFlags(Script& script) {
  const uint32_t flags = script.Any();
  return script.Choice() ? flags & BASSMOD_MUSIC_FLAGS : flags;
}

// At most this many calls and this much music per input, so every run is quick.
constexpr int kMostCalls = 64;
constexpr size_t kMostFrames = 8 * 44100;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  input_data = data;
  input_size = size;
  loads_left = kMostLoads;
  Script script(data, size);
  // Device -1 is the hand-driven one; the "no sound" device would play on a thread of its own.
  if (!BASSMOD_Init(-1, 44100, 0)) return 0;
  uint32_t last_sync = 0;
  size_t frames = 0;
  for (int call = 0; call < kMostCalls && !script.Empty(); ++call) {
    switch (script.UpTo(17)) {
      case 0: {
        // Mostly the module at the front of the input, now and then any range of it.
        const uint32_t offset = script.Choice() ? script.UpTo(static_cast<uint32_t>(size)) : 0;
        const uint32_t rest = static_cast<uint32_t>(size) - offset;
        const uint32_t length = script.Choice() ? script.UpTo(rest) : rest;
        const uint32_t flags = SomeFlags(script);
        if (TakeLoad()) BASSMOD_MusicLoad(1, data, offset, length, flags);
        break;
      }
      case 1:
        BASSMOD_MusicPlay();
        break;
      case 2:
        BASSMOD_MusicPlayEx(SomePosition(script), static_cast<int32_t>(script.Any()),
                            script.Choice());
        break;
      case 3: {
        const size_t wanted = 1 + script.UpTo(29999);
        if (frames + wanted > kMostFrames || velquor::music::open_output == nullptr) break;
        velquor::music::open_output->Pull(wanted);
        frames += wanted;
        break;
      }
      case 4:
        BASSMOD_MusicStop();
        break;
      case 5:
        BASSMOD_MusicPause();
        break;
      case 6:
        BASSMOD_MusicSetPosition(SomePosition(script));
        break;
      case 7:
        BASSMOD_MusicGetPosition();
        BASSMOD_MusicIsActive();
        break;
      case 8:
        BASSMOD_MusicGetLength(script.Choice());
        BASSMOD_MusicGetName();
        break;
      case 9:
        BASSMOD_MusicSetPositionScaler(script.UpTo(1100));
        break;
      case 10: {
        const uint32_t types[] = {BASSMOD_SYNC_POSITION,
                                  BASSMOD_SYNC_END,
                                  BASSMOD_SYNC_POSITION | BASSMOD_SYNC_ONETIME,
                                  BASSMOD_SYNC_END | BASSMOD_SYNC_ONETIME,
                                  1,
                                  script.Any()};
        const uint32_t type = types[script.UpTo(5)];
        const uintptr_t action = script.UpTo(kCallbackActions - 1);
        last_sync = BASSMOD_MusicSetSync(type, SomePosition(script), OnSync,
                                         reinterpret_cast<void*>(action));
        break;
      }
      case 11:
        BASSMOD_MusicRemoveSync(script.Choice() ? last_sync : script.Any());
        break;
      case 12:
        BASSMOD_MusicSetAmplify(script.UpTo(110));
        break;
      case 13:
        BASSMOD_MusicSetPanSep(script.UpTo(110));
        break;
      case 14:
        BASSMOD_SetVolume(script.UpTo(110));
        BASSMOD_GetVolume();
        break;
      case 15:
        BASSMOD_MusicFree();
        break;
      case 16:
        BASSMOD_GetCPU();
        BASSMOD_ErrorGetCode();
        break;
      default:
        // The output closed and opened again with the music kept.
        BASSMOD_Free();
        BASSMOD_Init(-1, 44100, 0);
        break;
    }
  }
  BASSMOD_MusicFree();
  BASSMOD_Free();
  return 0;
}
