// Writes a 16-bit RGB565 frame as an 8-bit RGB PNG file, through libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velquor::capture {

// False (with the reason in *error) when the file cannot be written.
bool WritePng(const std::string& path, const std::vector<uint16_t>& pixels, int width, int height,
              std::string* error);

}  // namespace velquor::capture
