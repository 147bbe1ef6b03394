// libFuzzer target for the music library's front door: the input is a module and a script of
// calls to the exported C entry points, the way a program drives them. Loads from memory and
// from a file take offsets and lengths into the input, a load replaces the module playing, the
// output opens and closes (the "no sound" device on its own thread too), and positions,
// lengths, scalers and syncs are set and asked for, the sync table up to full; sync callbacks
// call back into the library as programs do, including the calls they may not make. The
// system's audio device is replaced by one the script drives by hand, so every frame is
// rendered on the fuzzer's own thread and each run is the same.
//
// Every call's result and error code is held to what the header promises, from a model of
// what the script has done so far: a call that breaks its contract is a finding as a crash is.
//
// The script is read from the end of the input backwards, so a plain module file is a good
// seed: its front is the module.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// A broken promise of the header: told, and then the run ends as a crash would.
void Broken(int line, const char* what) {
  std::fprintf(stderr, "library_fuzzer.cpp:%d: contract broken: %s (error code %d)\n", line, what,
               static_cast<int>(BASSMOD_ErrorGetCode()));
  std::abort();
}
#define EXPECT(condition) ((condition) ? (void)0 : Broken(__LINE__, #condition))

// The outcome the header gives for a call: success with BASSMOD_OK when `code` is BASSMOD_OK,
// otherwise failure with that code.
void ExpectOutcome(int line, bool succeeded, int32_t code) {
  if (succeeded != (code == BASSMOD_OK) || BASSMOD_ErrorGetCode() != code) {
    std::fprintf(stderr, "expected %s with error code %d\n",
                 code == BASSMOD_OK ? "success" : "failure", static_cast<int>(code));
    Broken(line, succeeded ? "the call succeeded" : "the call failed");
  }
}
#define EXPECT_OUTCOME(succeeded, code) ExpectOutcome(__LINE__, (succeeded) != 0, (code))

// What the script has done so far, and so what each call must answer.
struct Model {
  bool output_open = false;
  bool loaded = false;
  uint32_t orders = 0;
  uint32_t volume = 100;
  uint32_t scaler = 1;
  // Stopped, playing or paused; after a render a playing song may have ended by itself.
  uint32_t activity = BASSMOD_ACTIVE_STOPPED;
  struct Sync {
    uint32_t handle;
    bool onetime;
  };
  std::vector<Sync> syncs;
  bool in_callback = false;
};

Model model;

void ForgetSyncs() {
  model.syncs.clear();
}

bool ForgetSync(uint32_t handle) {
  for (size_t i = 0; i < model.syncs.size(); ++i) {
    if (model.syncs[i].handle == handle) {
      model.syncs.erase(model.syncs.begin() + static_cast<long>(i));
      return true;
    }
  }
  return false;
}

// The whole input, which loads take their ranges from, and a file holding it once asked for.
const uint8_t* input_data = nullptr;
size_t input_size = 0;
char input_path[64] = {};
bool input_written = false;

const char* InputFile() {
  if (!input_written) {
    std::snprintf(input_path, sizeof input_path, "/tmp/velquor_library_fuzzer_%d.mod",
                  static_cast<int>(getpid()));
    std::FILE* file = std::fopen(input_path, "wb");
    if (file == nullptr) return nullptr;
    const bool written = std::fwrite(input_data, 1, input_size, file) == input_size;
    input_written = std::fclose(file) == 0 && written;
    if (!input_written) return nullptr;
  }
  return input_path;
}

// Loading a hostile module may take the length scan's whole bound, twice, and is slow under the
// sanitizers: a few loads per input keep every run quick.
constexpr int kMostLoads = 4;
int loads_left = 0;

bool TakeLoad() {
  if (loads_left == 0) return false;
  --loads_left;
  return true;
}

// After a load the caller could not foresee the outcome of: success replaces the music, its
// syncs and how it plays; failure leaves everything as it was.
void CheckLoad(BASSMOD_BOOL loaded) {
  const int32_t code = BASSMOD_ErrorGetCode();
  if (!loaded) {
    EXPECT(code == BASSMOD_ERROR_FORMAT || code == BASSMOD_ERROR_MEMORY);
    if (model.loaded) EXPECT(BASSMOD_MusicGetLength(0) == model.orders);
    return;
  }
  EXPECT(code == BASSMOD_OK);
  model.loaded = true;
  model.orders = BASSMOD_MusicGetLength(0);
  EXPECT(model.orders >= 1 && model.orders != 0xFFFFFFFFu);
  model.scaler = 1;
  model.activity = BASSMOD_ACTIVE_STOPPED;
  ForgetSyncs();
}

void LoadFromMemory(uint32_t offset, uint32_t length, uint32_t flags) {
  const BASSMOD_BOOL loaded = BASSMOD_MusicLoad(1, input_data, offset, length, flags);
  if ((flags & ~static_cast<uint32_t>(BASSMOD_MUSIC_FLAGS)) != 0 || length == 0) {
    EXPECT_OUTCOME(loaded, BASSMOD_ERROR_PARAMETER);
    return;
  }
  CheckLoad(loaded);
}

void LoadFromFile(const char* path, uint32_t offset, uint32_t length, uint32_t flags) {
  const BASSMOD_BOOL loaded = BASSMOD_MusicLoad(0, path, offset, length, flags);
  const uint32_t size = static_cast<uint32_t>(input_size);
  int32_t refused = BASSMOD_OK;
  if ((flags & ~static_cast<uint32_t>(BASSMOD_MUSIC_FLAGS)) != 0) {
    refused = BASSMOD_ERROR_PARAMETER;
  } else if (path != input_path) {
    refused = BASSMOD_ERROR_FILEOPEN;  // missing, or a directory
  } else if (offset > size || (length != 0 && length > size - offset)) {
    refused = BASSMOD_ERROR_PARAMETER;
  } else if (offset == size) {
    refused = BASSMOD_ERROR_FORMAT;  // nothing to read
  }
  if (refused != BASSMOD_OK) {
    EXPECT_OUTCOME(loaded, refused);
    return;
  }
  CheckLoad(loaded);
}

void FreeMusic() {
  const BASSMOD_BOOL freed = BASSMOD_MusicFree();
  EXPECT_OUTCOME(freed, model.loaded ? BASSMOD_OK : BASSMOD_ERROR_HANDLE);
  model.loaded = false;
  model.activity = BASSMOD_ACTIVE_STOPPED;
  ForgetSyncs();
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
  kOpenOrClose,
  kCallbackActions
};

void BASSMOD_CALL OnSync(uint32_t sync, uint32_t data, void* user);

void SetSync(uint32_t type, uint32_t param, uintptr_t action) {
  const uint32_t handle =
      BASSMOD_MusicSetSync(type, param, OnSync, reinterpret_cast<void*>(action));
  const uint32_t kind = type & ~BASSMOD_SYNC_ONETIME;
  int32_t expected = BASSMOD_OK;
  if (!model.loaded) {
    expected = BASSMOD_ERROR_HANDLE;
  } else if (kind != BASSMOD_SYNC_POSITION && kind != BASSMOD_SYNC_END) {
    expected = BASSMOD_ERROR_PARAMETER;
  } else if (model.syncs.size() == 64) {
    expected = BASSMOD_ERROR_MEMORY;
  }
  EXPECT_OUTCOME(handle != 0, expected);
  if (handle == 0) return;
  for (const Model::Sync& sync : model.syncs) EXPECT(sync.handle != handle);
  model.syncs.push_back(Model::Sync{handle, (type & BASSMOD_SYNC_ONETIME) != 0});
}

bool InRange(uint32_t position) {
  return BASSMOD_POSITION_ORDER(position) < model.orders && BASSMOD_POSITION_ROW(position) < 64;
}

void SetPosition(uint32_t position) {
  const BASSMOD_BOOL moved = BASSMOD_MusicSetPosition(position);
  EXPECT_OUTCOME(moved, !model.loaded        ? BASSMOD_ERROR_HANDLE
                        : !InRange(position) ? BASSMOD_ERROR_POSITION
                                             : BASSMOD_OK);
}

void Stop() {
  EXPECT_OUTCOME(BASSMOD_MusicStop(), model.loaded ? BASSMOD_OK : BASSMOD_ERROR_HANDLE);
  if (model.loaded) model.activity = BASSMOD_ACTIVE_STOPPED;
}

// Opening the output: refused inside a callback, when it is open, for a device below -1, and
// for any rate but 44100 or any flag; the hand-driven device and the "no sound" one open.
void Init(int32_t device, uint32_t frequency, uint32_t flags) {
  const BASSMOD_BOOL opened = BASSMOD_Init(device, frequency, flags);
  int32_t expected = BASSMOD_OK;
  if (model.in_callback) {
    expected = BASSMOD_ERROR_NOTAVAIL;
  } else if (model.output_open) {
    expected = BASSMOD_ERROR_ALREADY;
  } else if (device < BASSMOD_DEVICE_DEFAULT) {
    expected = BASSMOD_ERROR_DEVICE;
  } else if (frequency != 44100 || flags != 0) {
    expected = BASSMOD_ERROR_PARAMETER;
  }
  EXPECT_OUTCOME(opened, expected);
  if (opened) model.output_open = true;
}

void Free() {
  const BASSMOD_BOOL closed = BASSMOD_Free();
  EXPECT_OUTCOME(closed, model.in_callback   ? BASSMOD_ERROR_NOTAVAIL
                         : model.output_open ? BASSMOD_OK
                                             : BASSMOD_ERROR_INIT);
  if (!closed) return;
  model.output_open = false;
  if (model.loaded) model.activity = BASSMOD_ACTIVE_STOPPED;
}

void DescribeDevice(int32_t device) {
  const char* name = BASSMOD_GetDeviceDescription(device);
  int32_t expected = BASSMOD_OK;
  if (model.in_callback) {
    expected = BASSMOD_ERROR_NOTAVAIL;
  } else if (device < 0 || device > 1) {
    expected = BASSMOD_ERROR_DEVICE;
  }
  EXPECT_OUTCOME(name != nullptr, expected);
  if (name != nullptr) EXPECT(std::strcmp(name, device == 0 ? "No sound" : "Fuzzing") == 0);
}

void BASSMOD_CALL OnSync(uint32_t sync, uint32_t data, void* user) {
  // Called only while set: a removed sync, or one of a music freed or replaced, never is.
  bool known = false;
  for (const Model::Sync& set : model.syncs) known |= set.handle == sync;
  EXPECT(known);
  EXPECT(model.loaded && model.activity == BASSMOD_ACTIVE_PLAYING);
  bool onetime = false;
  for (const Model::Sync& set : model.syncs) onetime |= set.handle == sync && set.onetime;
  if (onetime) ForgetSync(sync);
  model.in_callback = true;
  switch (reinterpret_cast<uintptr_t>(user)) {
    case kAskPosition:
      EXPECT(BASSMOD_POSITION_ORDER(BASSMOD_MusicGetPosition()) < model.orders);
      break;
    case kMoveToReachedRow:
      SetPosition(data);
      break;
    case kStop:
      Stop();
      break;
    case kRemoveItself:
      EXPECT_OUTCOME(BASSMOD_MusicRemoveSync(sync), onetime ? BASSMOD_ERROR_HANDLE : BASSMOD_OK);
      ForgetSync(sync);
      break;
    case kFreeMusic:
      FreeMusic();
      break;
    case kReloadWhole:
      if (TakeLoad()) {
        LoadFromMemory(0, static_cast<uint32_t>(input_size), BASSMOD_MUSIC_LOOP);
      }
      break;
    case kSetAnotherSync:
      SetSync(BASSMOD_SYNC_POSITION, BASSMOD_POSITION(0, BASSMOD_POSITION_ANY), kJustReturn);
      break;
    case kOpenOrClose:
      Init(BASSMOD_DEVICE_DEFAULT, 44100, 0);
      Free();
      DescribeDevice(BASSMOD_DEVICE_NO_SOUND);
      break;
    default:
      break;
  }
  model.in_callback = false;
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

// A range of the input to load: mostly all of it, now and then any part, or beyond its end.
void SomeRange(Script& script, uint32_t* offset, uint32_t* length) {
  const uint32_t size = static_cast<uint32_t>(input_size);
  *offset = script.Choice() ? script.UpTo(size + 1) : 0;
  const uint32_t rest = *offset <= size ? size - *offset : 0;
  *length = script.Choice() ? script.UpTo(rest + 1) : rest;
}

void Play() {
  const BASSMOD_BOOL played = BASSMOD_MusicPlay();
  EXPECT_OUTCOME(played, !model.output_open ? BASSMOD_ERROR_INIT
                         : !model.loaded    ? BASSMOD_ERROR_HANDLE
                                            : BASSMOD_OK);
  if (played) model.activity = BASSMOD_ACTIVE_PLAYING;
}

void PlayEx(uint32_t position, int32_t flags, BASSMOD_BOOL reset) {
  const BASSMOD_BOOL played = BASSMOD_MusicPlayEx(position, flags, reset);
  int32_t expected = BASSMOD_OK;
  if (!model.output_open) {
    expected = BASSMOD_ERROR_INIT;
  } else if (!model.loaded) {
    expected = BASSMOD_ERROR_HANDLE;
  } else if (flags != -1 && (static_cast<uint32_t>(flags) & ~BASSMOD_MUSIC_FLAGS) != 0) {
    expected = BASSMOD_ERROR_PARAMETER;
  } else if (position != 0xFFFFFFFFu && !InRange(position)) {
    expected = BASSMOD_ERROR_POSITION;
  }
  EXPECT_OUTCOME(played, expected);
  if (played) model.activity = BASSMOD_ACTIVE_PLAYING;
}

void Pause() {
  const BASSMOD_BOOL paused = BASSMOD_MusicPause();
  EXPECT_OUTCOME(paused, !model.loaded                              ? BASSMOD_ERROR_HANDLE
                         : model.activity == BASSMOD_ACTIVE_STOPPED ? BASSMOD_ERROR_NOPLAY
                                                                    : BASSMOD_OK);
  if (paused) model.activity = BASSMOD_ACTIVE_PAUSED;
}

// Asks every query and holds each answer to the model.
void AskEverything(BASSMOD_BOOL in_bytes) {
  const uint32_t position = BASSMOD_MusicGetPosition();
  EXPECT_OUTCOME(position != 0xFFFFFFFFu, model.loaded ? BASSMOD_OK : BASSMOD_ERROR_HANDLE);
  if (model.loaded) {
    EXPECT(BASSMOD_POSITION_ORDER(position) < model.orders);
    EXPECT(BASSMOD_POSITION_ROW(position) < 64 * model.scaler);
  }
  const uint32_t active = BASSMOD_MusicIsActive();
  EXPECT(active == model.activity);
  EXPECT(BASSMOD_ErrorGetCode() == (model.loaded ? BASSMOD_OK : BASSMOD_ERROR_HANDLE));
  const uint32_t length = BASSMOD_MusicGetLength(in_bytes);
  EXPECT_OUTCOME(length != 0xFFFFFFFFu, model.loaded ? BASSMOD_OK : BASSMOD_ERROR_HANDLE);
  if (model.loaded && !in_bytes) EXPECT(length == model.orders);
  const char* name = BASSMOD_MusicGetName();
  EXPECT_OUTCOME(name != nullptr, model.loaded ? BASSMOD_OK : BASSMOD_ERROR_HANDLE);
  if (name != nullptr) EXPECT(std::strlen(name) <= 20);
  const float cpu = BASSMOD_GetCPU();
  EXPECT(BASSMOD_ErrorGetCode() == BASSMOD_OK && cpu >= 0 && (model.output_open || cpu == 0));
  EXPECT(BASSMOD_GetVersion() == BASSMOD_VERSION && BASSMOD_ErrorGetCode() == BASSMOD_OK);
}

// Renders on the hand-driven device. A playing song without looping may end and stop meanwhile.
void Pull(size_t frames) {
  velquor::music::open_output->Pull(frames);
  if (model.activity != BASSMOD_ACTIVE_PLAYING) return;
  model.activity = BASSMOD_MusicIsActive();
  EXPECT(model.activity == BASSMOD_ACTIVE_PLAYING || model.activity == BASSMOD_ACTIVE_STOPPED);
}

// At most this many calls and this much music per input, so every run is quick.
constexpr int kMostCalls = 64;
constexpr size_t kMostFrames = 8 * 44100;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  input_data = data;
  input_size = size;
  input_written = false;
  loads_left = kMostLoads;
  model = Model{};
  Script script(data, size);
  // The volume lasts from one opening of the output to the next, as in a program: each input
  // starts from the default, and mostly with the hand-driven output open; now and then its calls
  // come before any output is.
  Init(BASSMOD_DEVICE_DEFAULT, 44100, 0);
  EXPECT_OUTCOME(BASSMOD_SetVolume(100), BASSMOD_OK);
  if (script.UpTo(7) == 7) Free();
  uint32_t last_sync = 0;
  size_t frames = 0;
  for (int call = 0; call < kMostCalls && !script.Empty(); ++call) {
    switch (script.UpTo(21)) {
      case 0: {
        uint32_t offset, length;
        SomeRange(script, &offset, &length);
        const uint32_t flags = SomeFlags(script);
        if (TakeLoad()) LoadFromMemory(offset, length, flags);
        break;
      }
      case 1: {
        uint32_t offset, length;
        SomeRange(script, &offset, &length);
        const uint32_t flags = SomeFlags(script);
        const char* paths[] = {InputFile(), "/tmp/velquor_no_such_module.mod", "/tmp"};
        const char* path = paths[script.UpTo(2)];
        if (path != nullptr && TakeLoad()) LoadFromFile(path, offset, length, flags);
        break;
      }
      case 2:
        Play();
        break;
      case 3:
        PlayEx(SomePosition(script), static_cast<int32_t>(script.Any()), script.Choice());
        break;
      case 4: {
        const size_t wanted = 1 + script.UpTo(29999);
        if (frames + wanted > kMostFrames || velquor::music::open_output == nullptr) break;
        Pull(wanted);
        frames += wanted;
        break;
      }
      case 5:
        Stop();
        break;
      case 6:
        Pause();
        break;
      case 7:
        SetPosition(SomePosition(script));
        break;
      case 8:
        AskEverything(script.Choice());
        break;
      case 9: {
        const uint32_t scale = script.UpTo(1100);
        const BASSMOD_BOOL set = BASSMOD_MusicSetPositionScaler(scale);
        EXPECT_OUTCOME(set, !model.loaded               ? BASSMOD_ERROR_HANDLE
                            : scale < 1 || scale > 1024 ? BASSMOD_ERROR_PARAMETER
                                                        : BASSMOD_OK);
        if (set) model.scaler = scale;
        break;
      }
      case 10: {
        const uint32_t types[] = {BASSMOD_SYNC_POSITION,
                                  BASSMOD_SYNC_END,
                                  BASSMOD_SYNC_POSITION | BASSMOD_SYNC_ONETIME,
                                  BASSMOD_SYNC_END | BASSMOD_SYNC_ONETIME,
                                  1,
                                  script.Any()};
        const uint32_t type = types[script.UpTo(5)];
        const uintptr_t action = script.UpTo(kCallbackActions - 1);
        SetSync(type, SomePosition(script), action);
        if (!model.syncs.empty()) last_sync = model.syncs.back().handle;
        break;
      }
      case 11: {
        const uint32_t handle = script.Choice() ? last_sync : script.Any();
        const BASSMOD_BOOL removed = BASSMOD_MusicRemoveSync(handle);
        EXPECT_OUTCOME(removed, ForgetSync(handle) ? BASSMOD_OK : BASSMOD_ERROR_HANDLE);
        break;
      }
      case 12:
      case 13: {
        const uint32_t amount = script.UpTo(110);
        const BASSMOD_BOOL set =
            call % 2 ? BASSMOD_MusicSetAmplify(amount) : BASSMOD_MusicSetPanSep(amount);
        EXPECT_OUTCOME(set, !model.loaded  ? BASSMOD_ERROR_HANDLE
                            : amount > 100 ? BASSMOD_ERROR_PARAMETER
                                           : BASSMOD_OK);
        break;
      }
      case 14: {
        const uint32_t volume = script.UpTo(110);
        const BASSMOD_BOOL set = BASSMOD_SetVolume(volume);
        EXPECT_OUTCOME(set, !model.output_open ? BASSMOD_ERROR_INIT
                            : volume > 100     ? BASSMOD_ERROR_PARAMETER
                                               : BASSMOD_OK);
        if (set) model.volume = volume;
        const int32_t now = BASSMOD_GetVolume();
        EXPECT_OUTCOME(now != -1, model.output_open ? BASSMOD_OK : BASSMOD_ERROR_INIT);
        if (now != -1) EXPECT(now == static_cast<int32_t>(model.volume));
        break;
      }
      case 15:
        FreeMusic();
        break;
      case 16:
        DescribeDevice(static_cast<int32_t>(script.UpTo(3)) - 1);
        break;
      case 17:
        // Fills the sync table: the one after the 64th is refused.
        for (int sync = 0; sync < 65; ++sync) {
          SetSync(BASSMOD_SYNC_POSITION, SomePosition(script), script.UpTo(kCallbackActions - 1));
        }
        break;
      case 18:
        Init(static_cast<int32_t>(script.UpTo(3)) - 2, script.UpTo(3) != 0 ? 44100 : script.Any(),
             script.UpTo(3) != 0 ? 0 : script.Any());
        break;
      case 19:
        // The "no sound" device plays on a thread of its own: opened and closed at once, with
        // nothing playing, so the run stays the same.
        if (!model.output_open) {
          Init(BASSMOD_DEVICE_NO_SOUND, 44100, 0);
          Free();
        }
        break;
      default:
        Free();
        break;
    }
  }
  if (model.loaded) FreeMusic();
  if (model.output_open) Free();
  if (input_written) std::remove(input_path);
  return 0;
}
