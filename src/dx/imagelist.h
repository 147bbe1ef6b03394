// The image list of the DX pack: every picture the intro shows is an item of it, addressed by
// index. An item keeps its picture as the source and, while the display is initialised, a
// drawable form of it: a 16-bit surface converted from the picture and the colour key that its
// transparent colour converts to. Items draw one to one at a point or stretched into a rectangle,
// clipped to the destination and keyed when transparent.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/status.h"
#include "dx/dib.h"
#include "dx/dxdraw.h"
#include "dx/pixel.h"
#include "dx/rect.h"
#include "dx/surface.h"

namespace velquor::dx {

class TPictureCollectionItem {
 public:
  std::string name;
  bool transparent = true;
  Colour transparent_colour = kBlack;

  const std::optional<Picture>& GetPicture() const { return picture_; }
  // The item keeps its own copy; a drawable form already made keeps the old picture until the
  // display restores its surfaces.
  void SetPicture(const Picture& picture) { picture_ = picture; }

  // Makes the drawable form from the picture; an item without a picture gets none.
  Status Restore();
  void DropSurface();
  bool HasDrawableForm() const { return !surface_.Empty(); }
  // Whether drawing pattern 0 paints every pixel it covers in one colour (a one-coloured
  // picture that its key does not leave out), and which: such an item may be drawn as fills.
  bool PaintsSolid(Pixel* value) const;

  // Only pattern 0, the whole picture, exists; any other pattern draws nothing.
  void Draw(TDirectDrawSurface& destination, int x, int y, int pattern) const;
  void StretchDraw(TDirectDrawSurface& destination, const Rect& rectangle, int pattern) const;

 private:
  bool Drawable(int pattern) const { return pattern == 0 && !surface_.Empty(); }

  std::optional<Picture> picture_;
  TDirectDrawSurface surface_;
  bool one_coloured_ = false;
};

class TDXImageList : public DisplayClient {
 public:
  // Attached to the display, which tells the list when to make and drop the drawable forms.
  explicit TDXImageList(TDXDraw& display);

  int Count() const { return static_cast<int>(items_.size()); }
  // The item at `index`; an index outside the list gives the list-index error.
  Status Find(int index, TPictureCollectionItem** item);
  // The item at `index` when it exists, otherwise null.
  TPictureCollectionItem* At(int index);
  const TPictureCollectionItem* At(int index) const;
  // Appends a new item: no picture, transparent, keyed on black, no name. Items may move when
  // more are appended: hold no reference to one across an Add.
  TPictureCollectionItem& Add();

  void OnDisplayInitialize() override;
  Status OnDisplayRestore() override;
  void OnDisplayFinalize() override;

 private:
  void DropSurfaces();

  std::vector<TPictureCollectionItem> items_;
};

}  // namespace velquor::dx
