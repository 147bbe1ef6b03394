// Turns a sample recipe into the 8-bit signed PCM a module stores. Pitched shapes are built so
// that their loop holds whole cycles of every voice and one whole turn of the pulse-width sweep:
// the point after the loop's end is exactly the loop's start, with no click. Drums play once and
// begin with a silent word, because the Amiga keeps repeating a one-shot sample's first word
// after it ends.
#pragma once

#include <cstdint>
#include <vector>

#include "score.h"

namespace velquor::modmaker {

// The rate a sample plays at for the note C-3 on a PAL Amiga (3546895 Hz clock / period 214).
// Drum pitches and times in the score are meant at this rate.
inline constexpr double kDrumPlaybackRate = 3546895.0 / 214.0;

std::vector<int8_t> SynthesiseSample(const SampleRecipe& recipe);

}  // namespace velquor::modmaker
