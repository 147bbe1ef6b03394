// The page's picture: 320 x 240 pixels that the page shows scaled by whole numbers of screen
// pixels, without smoothing, or a line of text it lays out. Frames arrive as RGB565 and are
// widened to 8 bits per channel by repeating their top bits, so white stays white and the picture
// holds exactly what a PNG of the same frame holds.
#pragma once

#include <cstdint>
#include <vector>

namespace velquor::web {

class Canvas {
 public:
  // Shows a frame of width x height pixels, rows one after the other.
  void Show(const std::vector<uint16_t>& pixels, int width, int height);
  // Shows a line of `text` drawn one cell of equal width per character, which the page lays out
  // for the screen on its own (scaled to be read, wrapped at its spaces) instead of as a frame.
  void ShowText(const std::vector<uint16_t>& pixels, int width, int height, const char* text);
  void Clear();

 private:
  void Put(const std::vector<uint16_t>& pixels, int width, int height, const char* text);

  std::vector<uint32_t> rgba_;
};

}  // namespace velquor::web
