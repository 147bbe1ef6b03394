// The raster wave, the backdrop of every frame: 321 one-pixel-wide bars of one dark blue whose
// tops and lengths follow the wave tables, so the band undulates across the screen and travels
// from right to left as the phase grows. Each bar is a stretch-draw of the 1 x 10 line picture.
#pragma once

#include <array>

#include "dx/dib.h"
#include "dx/imagelist.h"
#include "dx/surface.h"
#include "intro/sprite_record.h"
#include "intro/wave_tables.h"

namespace velquor {

inline constexpr int kRasterColumnCount = 321;
inline constexpr int kLineItem = 1;
// Where every bar starts and how long, before the first step places it.
inline constexpr int32_t kRestingRow = 80;
// The band's top edge before the wave tables move it: the offset and the fixed shape add to it.
inline constexpr int32_t kBandTop = 53;
// The bars' dark blue, written blue first as the pictures' colour values are: red 0, green 56,
// blue 120.
inline constexpr uint32_t kLineColourValue = 0x783800;
// The line picture every bar stretches: one pixel wide, ten high.
inline constexpr int kLineWidth = 1;
inline constexpr int kLineHeight = 10;

// A picture of one solid colour, filled row by row.
dx::Picture MakeSolidBitmap(int width, int height, dx::Colour colour);

class RasterWave {
 public:
  using Columns = std::array<SpriteRecord, kRasterColumnCount>;

  // Gives image list item 1 the line picture and sets the columns: column i at x = i, one pixel
  // wide, drawn with item 1, y and height kRestingRow until the first step.
  void SetUp(dx::TDXImageList& image_list);
  // Advances the phase, then places and stretch-draws every column onto the frame.
  void Step(WavePhase& phase, const dx::TDXImageList& image_list, dx::TDirectDrawSurface& frame);

  const Columns& ColumnRecords() const { return columns_; }

 private:
  Columns columns_{};
  // The columns' rows as one fill takes them, when the line paints a single colour.
  int16_t tops_[kRasterColumnCount] = {};
  int16_t bottoms_[kRasterColumnCount] = {};
};

}  // namespace velquor
