/*
 * Copies the sheet cell by cell, left to right and top to bottom, into one reused 24-bit buffer,
 * which then goes to the image list item whose index counts up from first_index.
 */
#include "intro/sheet_cutter.h"

namespace velquor {

Status SliceSheet(const dx::Picture& sheet, dx::TDXImageList& image_list, int cell_width,
                  int cell_height, int rows, int columns, int first_index, dx::Colour key_colour,
                  bool transparent) {
  dx::Picture cell;
  cell.width = cell_width;
  cell.height = cell_height;
  cell.bits_per_pixel = 24;
  cell.pixels.resize(static_cast<size_t>(cell_width) * static_cast<size_t>(cell_height));
  int index = first_index;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      for (int y = 0; y < cell_height; ++y) {
        for (int x = 0; x < cell_width; ++x) {
          const int sheet_x = column * cell_width + x;
          const int sheet_y = row * cell_height + y;
          // Without the width test, a column past the right edge would read pixels of the next
          // row: with 16-pixel cells, column 2 and x 3 give sheet column 35, outside a sheet 32
          // wide.
          const bool inside = sheet_x < sheet.width && sheet_y < sheet.height;
          cell.pixels[static_cast<size_t>(y * cell_width + x)] =
              inside ? sheet.pixels[static_cast<size_t>(sheet_y * sheet.width + sheet_x)]
                     : dx::kBlack;
        }
      }
      image_list.Add();
      dx::TPictureCollectionItem* item = nullptr;
      VELQUOR_TRY(image_list.Find(index, &item));
      item->SetPicture(cell);
      item->transparent = transparent;
      item->transparent_colour = key_colour;
      item->name.clear();
      ++index;
    }
  }
  return Status();
}

}  // namespace velquor
