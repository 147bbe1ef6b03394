#include "dx/surface.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

namespace velquor::dx {
namespace {

// Pixels handled as one value: eight in a vector register where the target is sure to have
// one; elsewhere (the 32-bit Windows build runs on processors without) one at a time, which
// keeps that build small. VELQUOR_PIXEL_LANES sets the count, so a test can check the other
// width on this machine.
#if defined(VELQUOR_PIXEL_LANES)
constexpr int kLanes = VELQUOR_PIXEL_LANES;
#elif defined(__SSE2__)
constexpr int kLanes = 8;
#else
constexpr int kLanes = 1;
#endif
using Lanes = int16_t __attribute__((vector_size(kLanes * sizeof(int16_t))));
using WholeLanes = std::integral_constant<size_t, kLanes>;

// Up to kLanes pixels in or out; lanes past `count` read as 0 and are not written. Called with
// WholeLanes, the copy has a size the compiler knows and becomes one load or store.
template <typename Count>
Lanes LoadLanes(const Pixel* pixels, Count count) {
  Lanes lanes{};
  std::memcpy(&lanes, pixels, count * sizeof(Pixel));
  return lanes;
}

template <typename Count>
void StoreLanes(Pixel* pixels, Lanes lanes, Count count) {
  std::memcpy(pixels, &lanes, count * sizeof(Pixel));
}

// Keyed copy of one row, a block of lanes at a time.
void CopyRowKeyed(Pixel* destination, const Pixel* source, int count, Pixel key) {
  const auto copy = [&](int at, auto lane_count) {
    const Lanes from = LoadLanes(source + at, lane_count);
    const Lanes keyed = from == static_cast<int16_t>(key);
    StoreLanes(destination + at,
               (LoadLanes(destination + at, lane_count) & keyed) | (from & ~keyed), lane_count);
  };
  int at = 0;
  for (; at + kLanes <= count; at += kLanes) copy(at, WholeLanes{});
  if (at < count) copy(at, static_cast<size_t>(count - at));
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

void* ZeroedMemory(size_t count, size_t size) {
  // calloc rather than new: without exceptions a refused allocation must come back as a value.
  return std::calloc(count, size);
}

Status TDirectDrawSurface::SetSize(int width, int height, PixelMemory memory) {
  Release();
  if (width <= 0 || height <= 0) return Status::Errorf("%s cannot be made", "Surface");
  pixels_ = static_cast<Pixel*>(
      memory(static_cast<size_t>(width) * static_cast<size_t>(height), sizeof(Pixel)));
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
  // Neighbouring columns a block of lanes at a time, over just the rows they cover between them: a
  // wave's neighbours start and end close together, so a block scans little more than one column's
  // span, where one pass over the whole band's rows would test every column on every row.
  for (int block = first; block < last; block += kLanes) {
    const int width = last - block < kLanes ? last - block : kLanes;
    // Columns past the end of a short last block get empty spans.
    Lanes block_tops{};
    Lanes block_bottoms{};
    int top = height_;
    int bottom = 0;
    for (int i = 0; i < width; ++i) {
      block_tops[i] = tops[block + i];
      block_bottoms[i] = bottoms[block + i];
      if (bottoms[block + i] <= tops[block + i]) continue;
      top = tops[block + i] < top ? tops[block + i] : top;
      bottom = bottoms[block + i] > bottom ? bottoms[block + i] : bottom;
    }
    if (top < 0) top = 0;
    if (bottom > height_) bottom = height_;
    const auto fill_rows = [&](auto lane_count) {
      for (int y = top; y < bottom; ++y) {
        Pixel* row = Row(y) + first_x + block;
        const Lanes covered =
            (block_tops <= static_cast<int16_t>(y)) & (static_cast<int16_t>(y) < block_bottoms);
        StoreLanes(
            row, (LoadLanes(row, lane_count) & ~covered) | (static_cast<int16_t>(value) & covered),
            lane_count);
      }
    };
    if (width == kLanes) {
      fill_rows(WholeLanes{});
    } else {
      fill_rows(static_cast<size_t>(width));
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
