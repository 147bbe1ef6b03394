// What the page shows while it waits for the user to start the intro (the browser refuses sound
// until the user acts, or the intro has ended): a line such as "click to start" in the intro's
// own font, centred on black.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace velquor::web {

// A frame of width x height RGB565 pixels holding the prompt, which is lower case and fits the
// width; black only when the font sheet
// cannot be read (the intro itself reports that once it starts).
std::vector<uint16_t> StartPrompt(int width, int height, std::string_view prompt);

}  // namespace velquor::web
