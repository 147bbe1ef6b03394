// What the page shows while the browser refuses sound until the user acts: "click to start",
// in the intro's own font, centred on black.
#pragma once

#include <cstdint>
#include <vector>

namespace velquor::web {

// A frame of width x height RGB565 pixels holding the prompt; black only when the font sheet
// cannot be read (the intro itself reports that once it starts).
std::vector<uint16_t> StartPrompt(int width, int height);

}  // namespace velquor::web
