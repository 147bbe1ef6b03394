#include "intro/scroller.h"

#include "intro/announcement.h"
#include "intro/first_line.h"
#include "intro/glyph_order.h"
#include "intro/wave_tables.h"

namespace velquor {
namespace {

// The window moves on while this many characters of the text lie beyond its last cell; at the
// end the rest of the padding is never shown.
constexpr int32_t kCellsPastWindow = 4;

Status ScrollTextContent(system::Services& services, std::string* content) {
  if (!services.RegularFileExists(kScrollTextFileName)) {
    *content = AnnouncementText();
    return Status();
  }
  return ReadFirstLine(kScrollTextFileName, kLongestContent, content, services);
}

}  // namespace

Scroller::Scroller(system::Services& services) : services_(services), cells_(new Cells{}) {}

Status Scroller::Build() {
  window_start_ = 1;
  std::string content;
  const Status status = ScrollTextContent(services_, &content);
  if (!status.ok()) {
    // Run the previous text again from the right edge rather than from where its cells left.
    for (int32_t n = 0; n < filled_cells_; ++n) cells_->x_positions[n] = kGlyphEntryX;
    return status;
  }
  const std::string padding(kScrollPadding, ' ');
  text_ = padding + content + padding;
  int32_t n = 0;
  for (const char character : text_) {
    const int image_index = ImageIndexOf(character);
    if (image_index < 0) continue;
    cells_->records[n].image_index = image_index;
    cells_->x_positions[n] = kGlyphEntryX;
    ++n;
  }
  filled_cells_ = n;
  return Status();
}

Status Scroller::Step(int32_t phase, const dx::TDXImageList& image_list,
                      dx::TDirectDrawSurface& frame) {
  ++step_counter_;
  if (step_counter_ >= kStepPeriod) {
    if (window_start_ + kVisibleCells + kCellsPastWindow < static_cast<int32_t>(text_.size())) {
      ++window_start_;
    } else {
      VELQUOR_TRY(Build());
    }
    step_counter_ = 1;
  }
  const int32_t offset = kBounceTable[phase];
  for (int j = 1; j <= kVisibleCells; ++j) {
    const int i = window_start_ + j;
    SpriteRecord& cell = cells_->records[i];
    cell.x = --cells_->x_positions[i];
    // Cells past what this build filled (characters without a glyph shorten the cell list but
    // not the text the window runs over) hold nothing of this text: draw nothing for them.
    if (i >= filled_cells_) continue;
    const dx::TPictureCollectionItem* glyph = image_list.At(cell.image_index);
    if (glyph == nullptr) continue;
    cell.y = kScrollerMiddleRow + offset;
    glyph->Draw(frame, cell.x, cell.y, 0);
    cell.y = kScrollerMiddleRow - offset;
    glyph->Draw(frame, cell.x, cell.y, 0);
  }
  return Status();
}

}  // namespace velquor
