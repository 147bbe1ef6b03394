// One size of the icon: the letter centred in a square and scaled down to `side` pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "dx/dib.h"
#include "first_letter.h"

namespace velquor::iconmaker {

struct IconImage {
  int side = 0;
  std::vector<uint8_t> rgba;  // side*side pixels of red, green, blue and alpha, top row first
};

// Each icon pixel is the average of the square of the letter it covers, weighted by how much of
// each letter pixel it covers, so that thin strokes fade rather than vanish. Integer arithmetic
// only: every build machine gives the same bytes.
IconImage DrawIcon(const dx::Picture& logo, const Letter& letter, int side);

}  // namespace velquor::iconmaker
