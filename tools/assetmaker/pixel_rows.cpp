/*
 * Checks a run of text rows against a fixed size and a legend and turns each character into its
 * colour index, stopping with an InputError at the first mistake.
 */
#include "pixel_rows.h"

namespace velquor::assetmaker {

std::vector<uint8_t> ReadPixelRows(const SourceText& source, size_t first, int width, int height,
                                   const std::vector<LegendEntry>& legend,
                                   const std::string& what) {
  // Built in legend order, so a position found in this string is also the position in legend. If a
  // character is listed twice, its first entry wins.
  std::string characters;
  for (const LegendEntry& entry : legend) characters += entry.character;

  std::vector<uint8_t> indices;
  for (int y = 0; y < height; ++y) {
    // Here first counts the lines SourceText kept, not line numbers in the file, so comments
    // between rows do not matter.
    if (first + y >= source.lines().size()) {
      throw source.Error(what + " needs " + std::to_string(height) +
                         " rows, but the file ends after " + std::to_string(y));
    }
    const SourceLine& line = source.lines()[first + y];
    if (static_cast<int>(line.text.size()) != width) {
      throw source.ErrorAt(line, what + " row " + std::to_string(y + 1) + " has " +
                                     std::to_string(line.text.size()) + " pixels; it needs " +
                                     std::to_string(width));
    }
    for (int x = 0; x < width; ++x) {
      const size_t found = characters.find(line.text[x]);
      if (found == std::string::npos) {
        throw source.ErrorAt(line, "column " + std::to_string(x + 1) + ": '" +
                                       std::string(1, line.text[x]) + "' is not a pixel of " +
                                       what + " (use one of \"" + characters + "\")");
      }
      indices.push_back(legend[found].index);
    }
  }
  return indices;
}

}  // namespace velquor::assetmaker
