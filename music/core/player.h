// The replayer core: a ProTracker-style module parsed once into read-only form, a sequencer
// that advances one tick at a time, and a mixer that renders the frames between ticks as 16-bit
// stereo at 44100 Hz. It does no I/O and owns no thread: the exported C entry points, the playback
// thread, the capture command and the tests all drive it through this one synchronous interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "vocabulary.h"

namespace velquor::music {

// Playing flags, the same bits the C interface takes.
enum PlayFlag : uint32_t {
  kFlagRamp = 0x1,          // ramp volume changes and note starts to avoid clicks
  kFlagLoop = 0x4,          // start again at the song's restart position when it ends
  kFlagStopOnJump = 0x100,  // a position jump (Bxx or a seek) silences every channel
};

// What one channel sounds like right now, as the sound chip has it: for tests and displays.
struct ChannelState {
  int period = 0;  // the period the chip plays at (0: held still)
  // Frames a second in 256ths, for the formats tuned in frequencies rather than periods.
  uint32_t frequency = 0;
  int volume = 0;         // 0..64
  int sample = 0;         // the sample (1..31) whose bytes are playing, 0 when silent
  uint32_t position = 0;  // bytes into that sample
};

// Where the sequencer is within a row, for tests and displays.
struct TickState {
  int tick = 0;   // ticks since the row was read
  int speed = 0;  // ticks per row
  int tempo = 0;  // beats per minute: a tick lasts 2.5 / tempo seconds
};

// Called by Render whenever a new row starts (and once with ended = true when the song ends,
// before looping or stopping). Runs on the rendering thread.
using RowListener = void (*)(void* user, Position position, bool ended);

class Player {
 public:
  Player();
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Parses a module from memory (the bytes are copied; the caller may free them afterwards).
  // Replaces any module loaded before. On failure nothing is loaded.
  LoadError Load(const uint8_t* data, size_t size);
  void Unload();
  bool Loaded() const;

  void SetFlags(uint32_t flags);
  uint32_t Flags() const;
  // 0 = mono .. 100 = channels at their module's places (for ProTracker modules the Amiga's
  // order, hard left, right, right, left).
  void SetPanSeparation(int percent);
  // Overall gain, 0 .. 100; 50 is the default.
  void SetAmplify(int amount);

  // Renders up to `frames` stereo frames (interleaved int16 L,R) into `out`; with out == nullptr
  // the song advances by as much without producing sound. Returns the frames produced: fewer
  // than asked only when the song ended and looping is off (the rest of `out` is not written).
  size_t Render(int16_t* out, size_t frames);
  bool Ended() const;

  Position GetPosition() const;
  // Jumps to a row of an order in the song; false (and nothing changes) when out of range.
  bool SetPosition(Position position);
  int OrderCount() const;
  // Length of the song played once, in output frames, found by running a copy of the sequencer
  // without mixing; bounded, so a song that loops forever by itself still gives an answer.
  uint64_t LengthInFrames() const;
  // The module's title, zero-terminated, at most 28 characters (20 for ProTracker modules); "" when
  // nothing is loaded.
  const char* Name() const;

  void SetRowListener(RowListener listener, void* user);

  // Read-only views of the playback; channel counts from 0 (past the module's channels, or
  // negative, reads as silent).
  ChannelState Channel(int channel) const;
  TickState Ticks() const;
  // The bytes of sample `sample` (1..31) as they play now: EFx (invert loop) changes them as the
  // song goes. Empty for any other number, or when nothing is loaded.
  std::span<const int8_t> SampleBytes(int sample) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace velquor::music
