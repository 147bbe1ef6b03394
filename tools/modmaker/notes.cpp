/*
 * Maps a note name to its period through two tables that run in the same semitone order.
 */
#include "notes.h"

#include <array>

namespace velquor::modmaker {
namespace {

// ProTracker's periods at finetune 0, C-1 to B-3.
constexpr std::array<int, 36> kPeriods = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,  // octave 1
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,  // octave 2
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,  // octave 3
};

constexpr std::array<std::string_view, 12> kNoteNames = {"C-", "C#", "D-", "D#", "E-", "F-",
                                                         "F#", "G-", "G#", "A-", "A#", "B-"};

}  // namespace

std::optional<int> PeriodForNote(std::string_view name) {
  if (name.size() != 3 || name[2] < '1' || name[2] > '3') return std::nullopt;
  const int octave = name[2] - '1';
  // `C#2` is octave index 1 and semitone 1, so entry 13, period 404. Names must match exactly:
  // flats and lower-case letters find nothing.
  for (int semitone = 0; semitone < 12; ++semitone) {
    if (name.substr(0, 2) == kNoteNames[semitone]) return kPeriods[octave * 12 + semitone];
  }
  return std::nullopt;
}

}  // namespace velquor::modmaker
