// The scroller: a line of text in the bitmap font that runs from right to left through the
// screen, drawn twice per frame at 120 plus and minus the bounce table's entry. The text is the
// first line of the scroll-text file in the working directory when there is one, otherwise the
// built-in announcement, with 48 spaces on either side; it is built again, from the file as it
// is then, each time its end has passed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/status.h"
#include "dx/imagelist.h"
#include "dx/surface.h"
#include "intro/sprite_record.h"
#include "system/services.h"

namespace velquor {

inline constexpr int kGlyphCellCount = 16385;
inline constexpr int kScrollPadding = 48;
inline constexpr int kStepPeriod = 10;
inline constexpr int kVisibleCells = 40;
inline constexpr int kScrollerMiddleRow = 120;
inline constexpr int32_t kGlyphEntryX = 320;
inline constexpr const char* kScrollTextFileName = "velquor.dll";
// The longest content that fits: the step reads cells up to the text's length - 4 and every
// character may make a cell, so text and padding together stay within the cell arrays.
inline constexpr size_t kLongestContent = kGlyphCellCount - 2 * kScrollPadding;

class Scroller {
 public:
  // The scroll-text file is looked for and read through `services`.
  explicit Scroller(system::Services& services = system::OperatingSystem());

  // Window start back to 1, the text from the file or the built-in one, one cell per character
  // that has a glyph, every new cell at x = 320. A file that cannot be read leaves the previous
  // text and cells in place, puts those cells back at x = 320 and returns the error.
  Status Build();
  // One frame: every tenth step the window moves on by one character or, at the end of the
  // text, the text is built again; then the 40 cells of the window move one pixel left and are
  // drawn twice. An error from the rebuild ends the step before anything is drawn.
  Status Step(int32_t phase, const dx::TDXImageList& image_list, dx::TDirectDrawSurface& frame);

  const std::string& Text() const { return text_; }
  int32_t WindowStart() const { return window_start_; }
  int32_t StepCounter() const { return step_counter_; }
  int32_t FilledCells() const { return filled_cells_; }
  const SpriteRecord& Cell(int index) const { return cells_->records[index]; }
  int32_t XPosition(int index) const { return cells_->x_positions[index]; }

 private:
  struct Cells {
    SpriteRecord records[kGlyphCellCount];
    int32_t x_positions[kGlyphCellCount];
  };

  system::Services& services_;
  std::string text_;
  std::unique_ptr<Cells> cells_;
  int32_t filled_cells_ = 0;
  int32_t window_start_ = 1;
  int32_t step_counter_ = 0;
};

}  // namespace velquor
