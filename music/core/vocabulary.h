// The words every stage of the replayer shares: the output's rate, the counts a module is made
// of, where a song is, and why a load fails. Each stage (loader,
// sequencer, voices, mixer, the player over them) includes this and nothing above itself, so
// the core reads from here down to the player that assembles it.
#pragma once

namespace velquor::music {

// Frames a second of the 16-bit stereo the mixer renders.
inline constexpr int kSampleRate = 44100;

// Channels a module may have: ProTracker's four, up to the 32 of the multi-channel trackers.
inline constexpr int kMaxChannels = 32;
inline constexpr int kSamples = 31;     // in a ProTracker module
inline constexpr int kMaxSamples = 99;  // in any module
inline constexpr int kRowsPerPattern = 64;
inline constexpr int kMaxRows = 256;  // in a FastTracker 2 pattern
inline constexpr int kMaxPatterns = 256;
// Entries a song's order list may hold (ProTracker's files have room for 128 of them).
inline constexpr int kMaxOrders = 256;

struct Position {
  int order = 0;
  int row = 0;
};

enum class LoadError {
  kNone,
  kUnknownFormat,  // no supported signature / layout
  // The file ends before the patterns do, or its samples claim more than it could hold: nothing
  // can be played.
  kTruncated,
  kOutOfMemory,
};

}  // namespace velquor::music
