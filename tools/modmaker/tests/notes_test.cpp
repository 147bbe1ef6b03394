/*
 * Checks PeriodForNote from C-1 to B-3 and against names it must refuse, which come back as an
 * empty optional.
 */
#include "notes.h"

#include <gtest/gtest.h>

namespace velquor::modmaker {
namespace {

TEST(Notes, NamesGiveProTrackerPeriods) {
  const struct {
    const char* name;
    int period;
  } cases[] = {{"C-1", 856}, {"C#1", 808}, {"B-1", 453}, {"C-2", 428},
               {"A-2", 254}, {"F#3", 151}, {"B-3", 113}};
  for (const auto& c : cases) {
    EXPECT_EQ(PeriodForNote(c.name), c.period) << c.name;
  }
}

TEST(Notes, RejectsWhatIsNotANoteInThreeOctaves) {
  // E#2 fails although its letter and octave are valid; C-22 fails for its extra character.
  for (const char* name : {"C-0", "C-4", "H-2", "E#2", "c-2", "C2", "C-22", "", "---"}) {
    EXPECT_FALSE(PeriodForNote(name).has_value()) << name;
  }
}

}  // namespace
}  // namespace velquor::modmaker
