// The "no sound" device: a thread that asks for frames at the pace a real device would and
// drops them, so a program on a machine without sound sees its music advance and its syncs
// fire just as they would with a sound card.
#include <atomic>
#include <new>

#include "output.h"
#include "threads.h"

namespace velquor::music {
namespace {

// About a real device's buffer: fine enough for syncs, coarse enough to sleep between.
constexpr size_t kPieceFrames = 512;
constexpr uint32_t kSleepMilliseconds = 5;

class NullOutput final : public Output {
 public:
  NullOutput(FillFunction fill, void* user) : fill_(fill), user_(user) {}
  ~NullOutput() override {
    stopping_.store(true);
    thread_.Join();
  }

  bool Start() { return thread_.Start(Run, this); }

 private:
  static void Run(void* argument) { static_cast<NullOutput*>(argument)->Pace(); }

  void Pace() {
    const uint64_t started = ClockMicroseconds();
    uint64_t frames_played = 0;
    while (!stopping_.load()) {
      const uint64_t due = (ClockMicroseconds() - started) * kOutputRate / 1000000;
      while (frames_played < due && !stopping_.load()) {
        const uint64_t missing = due - frames_played;
        const size_t piece = missing < kPieceFrames ? static_cast<size_t>(missing) : kPieceFrames;
        fill_(user_, scratch_, piece);
        frames_played += piece;
      }
      SleepMilliseconds(kSleepMilliseconds);
    }
  }

  FillFunction fill_;
  void* user_;
  std::atomic<bool> stopping_{false};
  int16_t scratch_[kPieceFrames * 2];
  Thread thread_;
};

}  // namespace

Output* OpenNullOutput(FillFunction fill, void* user, OutputError* error) {
  auto* output = new (std::nothrow) NullOutput(fill, user);
  if (output == nullptr) {
    *error = OutputError::kMemory;
    return nullptr;
  }
  if (!output->Start()) {
    delete output;
    *error = OutputError::kDriver;
    return nullptr;
  }
  *error = OutputError::kNone;
  return output;
}

}  // namespace velquor::music
