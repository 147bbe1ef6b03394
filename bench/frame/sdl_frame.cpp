/*
 * Converts the running intro's pictures to RGB565 surfaces once, then composes each frame from
 * them with SDL fills and blits. Construction gathers failures in one error string, which must be
 * empty before a frame is drawn, because drawing dereferences the surfaces unchecked. Each frame
 * advances the wave phase once and shares it between the columns and the scroller, paints from
 * back to front, and ends with one whole copy.
 */
#include "sdl_frame.h"

#include "dx/pixel.h"
#include "intro/glyph_order.h"
#include "intro/raster_wave.h"
#include "intro/scroller.h"

namespace velquor::bench {
namespace {

constexpr int kGlyphCount = 64;

}  // namespace

SdlFrame::SdlFrame(const TfrmMain& intro) {
  frame_ = MakeFrameSurface();
  copy_ = MakeFrameSurface();
  logo_ = MakeItemSurface(intro, kLogoItem);
  badge_ = MakeItemSurface(intro, kBadgeItem);
  for (int glyph = 0; glyph < kGlyphCount; ++glyph) {
    // A failed glyph is still stored, as null, so positions keep matching item numbers until the
    // error check below.
    glyphs_.push_back(MakeItemSurface(intro, kFirstGlyphItem + glyph));
  }
  if (!error_.empty()) return;

  logo_place_ = {logo_.get(), intro.LogoRecord().x, intro.LogoRecord().y};
  badge_place_ = {badge_.get(), intro.BadgeRecord().x, intro.BadgeRecord().y};
  const Scroller& scroller = intro.ScrollText();
  for (int cell = 0; cell < scroller.FilledCells(); ++cell) {
    // Repeated characters share one surface. The pointers are borrowed from glyphs_, which must
    // keep its surfaces as long as they are used.
    text_glyphs_.push_back(glyphs_[scroller.Cell(cell).image_index - kFirstGlyphItem].get());
  }
  // The scroller takes remainders by this count, so an empty text would divide by zero.
  if (text_glyphs_.empty()) error_ = "the intro's scroll text has no glyphs";
  const dx::Colour line = dx::FromBgrValue(kLineColourValue);
  line_colour_ = SDL_MapRGB(frame_->format, (line >> 16) & 0xFF, (line >> 8) & 0xFF, line & 0xFF);
}

SdlFrame::Surface SdlFrame::MakeFrameSurface() {
  Surface surface(
      SDL_CreateRGBSurfaceWithFormat(0, kFrameWidth, kFrameHeight, 16, SDL_PIXELFORMAT_RGB565));
  if (surface == nullptr) error_ = SDL_GetError();
  return surface;
}

SdlFrame::Surface SdlFrame::MakeItemSurface(const TfrmMain& intro, int index) {
  const dx::TPictureCollectionItem* item = intro.ImageList.At(index);
  if (item == nullptr || !item->GetPicture().has_value()) {
    error_ = "image list item " + std::to_string(index) + " has no picture";
    return nullptr;
  }
  const dx::Picture& picture = *item->GetPicture();
  Surface surface(
      SDL_CreateRGBSurfaceWithFormat(0, picture.width, picture.height, 16, SDL_PIXELFORMAT_RGB565));
  if (surface == nullptr) {
    error_ = SDL_GetError();
    return nullptr;
  }
  for (int y = 0; y < picture.height; ++y) {
    // Rows are stepped by pitch, in bytes, since SDL may pad them: 15 pixels take 30 bytes but a
    // pitch of 32. The source picture is packed by width.
    auto* row = reinterpret_cast<dx::Pixel*>(static_cast<uint8_t*>(surface->pixels) +
                                             static_cast<ptrdiff_t>(y) * surface->pitch);
    for (int x = 0; x < picture.width; ++x) {
      row[x] = dx::ToPixel(picture.pixels[static_cast<size_t>(y) * picture.width + x]);
    }
  }
  // The key goes through the same conversion as the pixels, so the two compare equal after the
  // loss of colour bits.
  if (item->transparent &&
      SDL_SetColorKey(surface.get(), SDL_TRUE, dx::ToPixel(item->transparent_colour)) != 0) {
    error_ = SDL_GetError();
  }
  return surface;
}

void SdlFrame::Blit(const SDL_Surface& source, int x, int y) {
  // SDL clips the destination rectangle in place, so each blit gets its own.
  SDL_Rect at{x, y, 0, 0};
  SDL_BlitSurface(const_cast<SDL_Surface*>(&source), nullptr, frame_.get(), &at);
}

void SdlFrame::Draw() {
  SDL_FillRect(frame_.get(), nullptr, 0);
  const int32_t phase = phase_.Advance();
  DrawRasterColumns(phase);
  Blit(*logo_place_.surface, logo_place_.x, logo_place_.y);
  DrawScroller(phase);
  Blit(*badge_place_.surface, badge_place_.x, badge_place_.y);
  SDL_BlitSurface(frame_.get(), nullptr, copy_.get(), nullptr);
}

void SdlFrame::DrawRasterColumns(int32_t phase) {
  for (int i = 0; i < kRasterColumnCount; ++i) {
    // The second height is read backwards, from entry 320 at the left edge to entry 0 at column
    // 320, whatever the phase. The other lookups slide with the phase, so their tables must reach
    // phase + 320.
    const SDL_Rect column{i, kOffsetTable[phase + i] + 53 + kHeightTable[320 - i], 1,
                          kHeightTable[phase + i] + 10};
    SDL_FillRect(frame_.get(), &column, line_colour_);
  }
}

// As the intro's scroller: the window moves on one character every tenth frame while its
// characters move one pixel left per frame, each drawn above and below the middle row.
void SdlFrame::DrawScroller(int32_t phase) {
  if (++step_counter_ >= kStepPeriod) {
    window_start_ = (window_start_ + 1) % static_cast<int32_t>(text_glyphs_.size());
    step_counter_ = 0;
  }
  const int offset = kBounceTable[phase];
  for (int j = 0; j < kVisibleCells; ++j) {
    // The remainder wraps the text within the window too: with 3 glyphs and a start of 2, cell 2
    // shows glyph 1.
    const SDL_Surface& glyph = *text_glyphs_[(window_start_ + j) % text_glyphs_.size()];
    // The motion stays even across a step. With a period of 10, a character in cell j at counter 9
    // is 9 pixels left of that cell's place; next frame it is in cell j - 1 at counter 0, 10
    // pixels left.
    const int x = kGlyphEntryX - (kVisibleCells - 1 - j) * kStepPeriod - step_counter_;
    Blit(glyph, x, kScrollerMiddleRow + offset);
    Blit(glyph, x, kScrollerMiddleRow - offset);
  }
}

}  // namespace velquor::bench
