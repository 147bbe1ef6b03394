// The page's picture: 320 x 240 pixels that the page shows scaled by whole numbers of screen
// pixels, without smoothing. Frames arrive as RGB565 and are widened to 8 bits per channel by
// repeating their top bits, so white stays white and the picture holds exactly what a PNG of the
// same frame holds.
#pragma once

#include <cstdint>
#include <vector>

namespace velquor::web {

class Canvas {
 public:
  // Shows a frame of width x height pixels, rows one after the other.
  void Show(const std::vector<uint16_t>& pixels, int width, int height);
  void Clear();

 private:
  std::vector<uint32_t> rgba_;
};

}  // namespace velquor::web
