// Cutting a picture sheet (the bitmap font's) into equal cells, one image list item per cell, so
// that each cell can be drawn on its own by its index.
#pragma once

#include "base/status.h"
#include "dx/dib.h"
#include "dx/imagelist.h"
#include "dx/pixel.h"

namespace velquor {

// Cuts `sheet` into rows x columns cells and stores cell k in the image list item at
// first_index + k, appending one item per cell as it goes (so one more item than cells ends up
// appended, the last without a picture). Cell pixels beyond the sheet's edge are black.
Status SliceSheet(const dx::Picture& sheet, dx::TDXImageList& image_list, int cell_width,
                  int cell_height, int rows, int columns, int first_index, dx::Colour key_colour,
                  bool transparent);

}  // namespace velquor
