// What the page shows while it waits for the user to start the intro (the browser refuses sound
// until the user acts, or the intro has ended): a line such as "click to start" in the intro's
// own font, which the page lays out for the screen.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace velquor::web {

// A line of text in the intro's font, one cell of the font's size per character.
struct TextLine {
  std::vector<uint16_t> pixels;  // RGB565, rows one after the other
  int width = 0;
  int height = 0;
};

// The prompt, which is lower case; black only when the font sheet cannot be read (the intro
// itself reports that once it starts).
TextLine StartPrompt(std::string_view prompt);

}  // namespace velquor::web
