#include "dx/surface.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

namespace velquor::dx {
namespace {

// Keyed copy of one row; written as a select so the compiler can vectorise it.
void CopyRowKeyed(Pixel* destination, const Pixel* source, int count, Pixel key) {
  for (int i = 0; i < count; ++i) {
    const Pixel value = source[i];
    destination[i] = value == key ? destination[i] : value;
  }
}

}  // namespace

TDirectDrawSurface::~TDirectDrawSurface() {
  Release();
}

TDirectDrawSurface::TDirectDrawSurface(TDirectDrawSurface&& other) noexcept {
  *this = std::move(other);
}

TDirectDrawSurface& TDirectDrawSurface::operator=(TDirectDrawSurface&& other) noexcept {
  if (this != &other) {
    Release();
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
    std::swap(pixels_, other.pixels_);
  }
  return *this;
}

Status TDirectDrawSurface::SetSize(int width, int height) {
  Release();
  if (width <= 0 || height <= 0) return Status::Errorf("%s cannot be made", "Surface");
  // calloc rather than new: without exceptions a refused allocation must come back as a value.
  pixels_ = static_cast<Pixel*>(
      std::calloc(static_cast<size_t>(width) * static_cast<size_t>(height), sizeof(Pixel)));
  if (pixels_ == nullptr) return Status::Errorf("%s cannot be made", "Surface");
  width_ = width;
  height_ = height;
  return Status();
}

void TDirectDrawSurface::Release() {
  std::free(pixels_);
  pixels_ = nullptr;
  width_ = 0;
  height_ = 0;
}

void TDirectDrawSurface::Fill(Pixel value) {
  const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  if (value == 0) {
    std::memset(pixels_, 0, count * sizeof(Pixel));
    return;
  }
  for (size_t i = 0; i < count; ++i) pixels_[i] = value;
}

void TDirectDrawSurface::Draw(int x, int y, const TDirectDrawSurface& source, bool keyed,
                              Pixel key) {
  const Rect placed{x, y, x + source.width_, y + source.height_};
  const Rect visible = Intersect(placed, ClientRect());
  if (visible.Empty()) return;
  const int count = visible.Width();
  for (int row = visible.top; row < visible.bottom; ++row) {
    const Pixel* from = source.Row(row - y) + (visible.left - x);
    Pixel* to = Row(row) + visible.left;
    if (keyed) {
      CopyRowKeyed(to, from, count, key);
    } else {
      std::memcpy(to, from, static_cast<size_t>(count) * sizeof(Pixel));
    }
  }
}

void TDirectDrawSurface::StretchDraw(const Rect& destination, const TDirectDrawSurface& source,
                                     bool keyed, Pixel key) {
  if (destination.Empty() || source.Empty()) return;
  const Rect visible = Intersect(destination, ClientRect());
  if (visible.Empty()) return;
  // 16.16 fixed-point steps through the source, so no division runs per pixel. Surfaces are far
  // below 32768 pixels a side, so the steps fit 32 bits (and need no 64-bit division).
  const int64_t step_x =
      (static_cast<uint32_t>(source.width_) << 16) / static_cast<uint32_t>(destination.Width());
  const int64_t step_y =
      (static_cast<uint32_t>(source.height_) << 16) / static_cast<uint32_t>(destination.Height());
  const int64_t first_source_y = (visible.top - destination.top) * step_y;
  // Column by column: the raster bars are stretch-draws one pixel wide and up to 58 tall, so
  // going down a column pays the setup once per bar instead of once per row. Whether the draw is
  // keyed is settled once, outside the loops, so an opaque draw tests nothing per pixel.
  const auto draw_columns = [&](auto keyed_draw) {
    int64_t source_x = (visible.left - destination.left) * step_x;
    for (int column = visible.left; column < visible.right; ++column, source_x += step_x) {
      const Pixel* from = source.pixels_ + (source_x >> 16);
      Pixel* to = Row(visible.top) + column;
      int64_t source_y = first_source_y;
      for (int row = visible.top; row < visible.bottom; ++row, source_y += step_y, to += width_) {
        const Pixel value = from[(source_y >> 16) * source.width_];
        if (!keyed_draw || value != key) *to = value;
      }
    }
  };
  if (keyed) {
    draw_columns(std::true_type{});
  } else {
    draw_columns(std::false_type{});
  }
}

void TDirectDrawSurface::FillColumns(int first_x, const int16_t* tops, const int16_t* bottoms,
                                     int count, Pixel value) {
  const int first = first_x < 0 ? -first_x : 0;
  const int last = first_x + count > width_ ? width_ - first_x : count;
  if (first >= last) return;
  int top = height_;
  int bottom = 0;
  for (int i = first; i < last; ++i) {
    if (bottoms[i] <= tops[i]) continue;
    top = tops[i] < top ? tops[i] : top;
    bottom = bottoms[i] > bottom ? bottoms[i] : bottom;
  }
  if (top < 0) top = 0;
  if (bottom > height_) bottom = height_;
  for (int y = top; y < bottom; ++y) {
    Pixel* row = Row(y) + first_x;
    // All in 16 bits and without branches, so the compiler handles eight or more columns at once.
    const int16_t y16 = static_cast<int16_t>(y);
    for (int i = first; i < last; ++i) {
      const bool covered = (tops[i] <= y16) & (y16 < bottoms[i]);
      row[i] = covered ? value : row[i];
    }
  }
}

void TDirectDrawSurface::CopyRect(int x, int y, const TDirectDrawSurface& source,
                                  const Rect& source_rect) {
  const Rect from = Intersect(source_rect, source.ClientRect());
  if (from.Empty()) return;
  const int shift_x = x - source_rect.left;
  const int shift_y = y - source_rect.top;
  const Rect placed{from.left + shift_x, from.top + shift_y, from.right + shift_x,
                    from.bottom + shift_y};
  const Rect to = Intersect(placed, ClientRect());
  if (to.Empty()) return;
  for (int row = to.top; row < to.bottom; ++row) {
    std::memcpy(Row(row) + to.left, source.Row(row - shift_y) + (to.left - shift_x),
                static_cast<size_t>(to.Width()) * sizeof(Pixel));
  }
}

forms::TCanvas& TDirectDrawSurface::Canvas() {
  canvas_.Attach(pixels_, width_, height_);
  return canvas_;
}

}  // namespace velquor::dx
