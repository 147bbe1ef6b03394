/*
 * Turns each stored picture into a 16-bit surface when the display restores, and drops the
 * surfaces when it initialises or finalises. The pictures survive a drop, so the next restore can
 * convert them again. Drawing in between quietly does nothing.
 */
#include "dx/imagelist.h"

namespace velquor::dx {

Status TPictureCollectionItem::Restore() {
  surface_.Release();
  if (!picture_.has_value()) return Status();
  VELQUOR_TRY(surface_.SetSize(picture_->width, picture_->height));
  const Colour* source = picture_->pixels.data();
  // Holds until a pixel differs from the one at (0, 0), compared after conversion: 0x000000 and
  // 0x070307 both become 0, so a picture mixing them still counts as one-coloured.
  one_coloured_ = true;
  for (int y = 0; y < picture_->height; ++y) {
    Pixel* row = surface_.Row(y);
    for (int x = 0; x < picture_->width; ++x) {
      row[x] = ToPixel(*source++);
      one_coloured_ = one_coloured_ && row[x] == surface_.At(0, 0);
    }
  }
  return Status();
}

bool TPictureCollectionItem::PaintsSolid(Pixel* value) const {
  // The flag outlives a dropped surface, so emptiness must be tested first.
  if (surface_.Empty() || !one_coloured_) return false;
  *value = surface_.At(0, 0);
  // Compared as pixels, like the keyed draw itself: with a black key, a picture wholly 0x070307
  // converts to 0 and paints nothing.
  return !transparent || *value != ToPixel(transparent_colour);
}

void TPictureCollectionItem::DropSurface() {
  surface_.Release();
}

void TPictureCollectionItem::Draw(TDirectDrawSurface& destination, int x, int y,
                                  int pattern) const {
  if (!Drawable(pattern)) return;
  destination.Draw(x, y, surface_, transparent, ToPixel(transparent_colour));
}

void TPictureCollectionItem::StretchDraw(TDirectDrawSurface& destination, const Rect& rectangle,
                                         int pattern) const {
  if (!Drawable(pattern)) return;
  destination.StretchDraw(rectangle, surface_, transparent, ToPixel(transparent_colour));
}

TDXImageList::TDXImageList(TDXDraw& display) {
  display.AddClient(this);
}

Status TDXImageList::Find(int index, TPictureCollectionItem** item) {
  *item = At(index);
  if (*item == nullptr) return Status::Errorf("List index out of bounds (%d)", index);
  return Status();
}

TPictureCollectionItem* TDXImageList::At(int index) {
  if (index < 0 || index >= Count()) return nullptr;
  return &items_[static_cast<size_t>(index)];
}

const TPictureCollectionItem* TDXImageList::At(int index) const {
  return const_cast<TDXImageList*>(this)->At(index);
}

TPictureCollectionItem& TDXImageList::Add() {
  return items_.emplace_back();
}

void TDXImageList::DropSurfaces() {
  for (TPictureCollectionItem& item : items_) item.DropSurface();
}

void TDXImageList::OnDisplayInitialize() {
  DropSurfaces();
}

Status TDXImageList::OnDisplayRestore() {
  // The first failure ends the pass; items after it are not converted.
  for (TPictureCollectionItem& item : items_) VELQUOR_TRY(item.Restore());
  return Status();
}

void TDXImageList::OnDisplayFinalize() {
  DropSurfaces();
}

}  // namespace velquor::dx
