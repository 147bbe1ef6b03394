// A drawing surface of the DX pack: a 16-bit picture in memory that frames are composed on.
// Everything the effects do per frame happens here (fill, keyed one-to-one draws, stretched
// draws, rectangle copies), clipped exactly and without allocating; only presenting a finished
// frame reaches the platform.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/status.h"
#include "dx/pixel.h"
#include "dx/rect.h"
#include "forms/canvas.h"

namespace velquor::dx {

// Where a surface's pixel memory comes from: count zeroed elements of `size` bytes, or null
// when refused, as calloc does. A test hands a refusing one to see a surface that cannot be made.
using PixelMemory = void* (*)(size_t count, size_t size);
void* ZeroedMemory(size_t count, size_t size);

class TDirectDrawSurface {
 public:
  TDirectDrawSurface() = default;
  ~TDirectDrawSurface();
  TDirectDrawSurface(TDirectDrawSurface&& other) noexcept;
  TDirectDrawSurface& operator=(TDirectDrawSurface&& other) noexcept;
  TDirectDrawSurface(const TDirectDrawSurface&) = delete;
  TDirectDrawSurface& operator=(const TDirectDrawSurface&) = delete;

  // Makes the surface width x height, cleared to 0. Fails with "Surface cannot be made" when
  // the memory for it cannot be had; the surface is then empty.
  Status SetSize(int width, int height, PixelMemory memory = ZeroedMemory);
  void Release();

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return pixels_ == nullptr; }
  Rect ClientRect() const { return Rect{0, 0, width_, height_}; }
  Pixel* Row(int y) { return pixels_ + static_cast<ptrdiff_t>(y) * width_; }
  const Pixel* Row(int y) const { return pixels_ + static_cast<ptrdiff_t>(y) * width_; }
  Pixel At(int x, int y) const { return Row(y)[x]; }

  void Fill(Pixel value);
  // Draws `source` one to one with its top-left corner at (x, y), clipped to this surface. When
  // keyed, source pixels equal to `key` are left out and this surface keeps its own there.
  void Draw(int x, int y, const TDirectDrawSurface& source, bool keyed, Pixel key);
  // Scales the whole of `source` onto `destination` (nearest pixel), then clips to this surface
  // without changing the scale. An empty rectangle draws nothing.
  void StretchDraw(const Rect& destination, const TDirectDrawSurface& source, bool keyed,
                   Pixel key);
  // Fills one-pixel-wide columns with `value`: column first_x + i covers rows tops[i] up to but
  // not including bottoms[i], clipped to this surface. The same pixels as `count` stretch-draws
  // of a one-coloured picture, written a few neighbouring columns at a time.
  void FillColumns(int first_x, const int16_t* tops, const int16_t* bottoms, int count,
                   Pixel value);
  // Copies `source_rect` of `source` opaque to (x, y); both rectangles are clipped to their
  // surfaces.
  void CopyRect(int x, int y, const TDirectDrawSurface& source, const Rect& source_rect);

  // A canvas that writes text onto this surface; it stays with the surface and is reused.
  forms::TCanvas& Canvas();

 private:
  int width_ = 0;
  int height_ = 0;
  Pixel* pixels_ = nullptr;
  forms::TCanvas canvas_;
};

}  // namespace velquor::dx
