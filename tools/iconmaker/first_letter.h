// The program's icon shows the first letter of the group's logo, cut out of the logo itself, so
// a group that swaps in its own logo gets an icon of its own without drawing one.
#pragma once

#include <cstdint>
#include <vector>

#include "base/status.h"
#include "dx/dib.h"

namespace velquor::iconmaker {

// A rectangle of the logo and which of its pixels belong to the letter.
struct Letter {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<bool> inside;  // width*height, top row first
};

// Finds the first letter: the connected face (every colour but the two darkest, which draw the
// outline and the extrusion) that holds the leftmost face pixel, with the dark rim around it.
// Black, which the intro draws transparent, is never part of it. Fails when the logo has no
// face at all.
Status FindFirstLetter(const dx::Picture& logo, Letter* letter);

// The colours the letter shows, 0x00RRGGBB in ascending order.
std::vector<uint32_t> LetterColours(const dx::Picture& logo, const Letter& letter);

}  // namespace velquor::iconmaker
