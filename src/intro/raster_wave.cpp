#include "intro/raster_wave.h"

#include "dx/pixel.h"

namespace velquor {

dx::Picture MakeSolidBitmap(int width, int height, dx::Colour colour) {
  dx::Picture picture;
  picture.width = width;
  picture.height = height;
  picture.bits_per_pixel = 24;
  picture.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), colour);
  return picture;
}

void RasterWave::SetUp(dx::TDXImageList& image_list) {
  dx::TPictureCollectionItem* line = image_list.At(kLineItem);
  if (line != nullptr) {
    line->SetPicture(MakeSolidBitmap(kLineWidth, kLineHeight, dx::FromBgrValue(kLineColourValue)));
  }
  for (int i = 0; i < kRasterColumnCount; ++i) {
    columns_[i] = SpriteRecord{i, kRestingRow, kLineWidth, kRestingRow, kLineItem};
  }
}

void RasterWave::Step(WavePhase& phase, const dx::TDXImageList& image_list,
                      dx::TDirectDrawSurface& frame) {
  const int32_t p = phase.Advance();
  const dx::TPictureCollectionItem* line = image_list.At(kLineItem);
  // The band's fixed shape is the height table read backwards across the screen; its moving
  // offset and length are the tables read forwards from the phase.
  constexpr int kLastColumn = kRasterColumnCount - 1;
  for (int i = 0; i < kRasterColumnCount; ++i) {
    SpriteRecord& column = columns_[i];
    column.y = kOffsetTable[p + i] + kBandTop + kHeightTable[kLastColumn - i];
    column.height = kHeightTable[p + i] + kLineHeight;
  }
  if (line == nullptr) return;
  // The line is one colour: its 321 stretch-draws paint exactly these column spans, and one
  // pass over the rows paints them several times faster than 321 passes down the columns.
  dx::Pixel solid = 0;
  if (line->PaintsSolid(&solid)) {
    for (int i = 0; i < kRasterColumnCount; ++i) {
      tops_[i] = static_cast<int16_t>(columns_[i].y);
      bottoms_[i] = static_cast<int16_t>(columns_[i].y + columns_[i].height);
    }
    frame.FillColumns(columns_[0].x, tops_, bottoms_, kRasterColumnCount, solid);
    return;
  }
  for (const SpriteRecord& column : columns_) {
    line->StretchDraw(
        frame, dx::Rect{column.x, column.y, column.x + column.width, column.y + column.height}, 0);
  }
}

}  // namespace velquor
