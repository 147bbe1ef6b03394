// The rows a module plays, in order, with the output frame each one starts at: from our player
// and from libopenmpt (Debian's module player, used here only as a reference), so that tests can
// compare the two row by row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velquor::music::testing {

struct RowStart {
  int order = 0;
  int row = 0;
  uint64_t frame = 0;
};

// Frames libopenmpt renders between two looks at its position: small against a tick (882
// frames at the default tempo) so that row starts are seen close to when they happen. A row of
// its trace starts at the frame given or up to this many frames later.
inline constexpr int kReferenceStep = 32;

struct RowTrace {
  std::vector<RowStart> rows;
  uint64_t length_in_frames = 0;  // the song played once
  int final_tempo = 125;          // the tempo when the trace ended
};

// Plays the song once through our player (no looping), for at most `max_seconds`.
RowTrace TraceOurPlayer(const std::vector<uint8_t>& module, double max_seconds);
// The same through libopenmpt, read in small steps; `loaded` is false when it refuses the file.
RowTrace TraceReference(const std::vector<uint8_t>& module, double max_seconds, bool* loaded);

// Our song length and rows against libopenmpt's: the length played once within a tick (and the
// reference's drift), the rows in the same order and, with `compare_times`, each starting at the
// same time within a tick and the reference's reading step. Songs longer than `max_seconds` are
// compared as far as both traces reach. The two traces as compared are left in `traces` when it
// is given, for tests that go on to compare what happens within the rows.
struct TracePair {
  RowTrace ours;
  RowTrace reference;
};
void ExpectTimingMatchesReference(const std::vector<uint8_t>& module, double max_seconds,
                                  bool compare_times, TracePair* traces = nullptr);

std::vector<uint8_t> ReadFile(const std::string& path);
// The folder of shared conformance modules, or "" when this checkout has none beside it.
std::string ConformanceFolder();
// Why a test that needs those modules skips, in one line.
std::string NoConformanceModules();
// Every file with `extension` ("" for any) in a subfolder of the conformance folder, sorted by
// name.
std::vector<std::string> ConformanceFiles(const std::string& subfolder,
                                          const std::string& extension = ".mod");

}  // namespace velquor::music::testing
