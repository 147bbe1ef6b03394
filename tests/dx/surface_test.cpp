// Keyed draws and column fills against a pixel-by-pixel reference, with random pictures, spans
// and positions around every edge. Built twice: with the pixel lanes of this target and with one
// lane, the width of builds for processors without a vector unit.
#include "dx/surface.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace velquor::dx {
namespace {

constexpr int kWidth = 41;  // not a multiple of any lane count, so short blocks occur
constexpr int kHeight = 23;
constexpr Pixel kKey = 0;

class Random {
 public:
  explicit Random(uint32_t seed) : state_(seed) {}
  int Below(int limit) {
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<int>((state_ >> 8) % static_cast<uint32_t>(limit));
  }

 private:
  uint32_t state_;
};

void FillRandom(TDirectDrawSurface& surface, Random& random) {
  for (int y = 0; y < surface.Height(); ++y) {
    // About one pixel in three is the key.
    for (int x = 0; x < surface.Width(); ++x) {
      surface.Row(y)[x] = random.Below(3) == 0 ? kKey : static_cast<Pixel>(random.Below(65536));
    }
  }
}

// A frame of random pixels to draw on, and a copy to work the expected pixels out on.
void MakeFrames(Random& random, TDirectDrawSurface* frame, TDirectDrawSurface* expected) {
  ASSERT_TRUE(frame->SetSize(kWidth, kHeight).ok());
  ASSERT_TRUE(expected->SetSize(kWidth, kHeight).ok());
  FillRandom(*frame, random);
  expected->CopyRect(0, 0, *frame, frame->ClientRect());
}

void ExpectSame(const TDirectDrawSurface& actual, const TDirectDrawSurface& expected,
                const char* what, int x, int y) {
  for (int row = 0; row < kHeight; ++row) {
    for (int column = 0; column < kWidth; ++column) {
      ASSERT_EQ(actual.At(column, row), expected.At(column, row))
          << what << " at " << x << "," << y << ": pixel " << column << "," << row;
    }
  }
}

TEST(SurfaceDraw, KeyedAndOpaqueDrawsMatchPixelByPixel) {
  Random random(7);
  for (int trial = 0; trial < 400; ++trial) {
    TDirectDrawSurface source;
    ASSERT_TRUE(source.SetSize(1 + random.Below(20), 1 + random.Below(12)).ok());
    FillRandom(source, random);
    const int x = random.Below(kWidth + 2 * source.Width()) - source.Width();
    const int y = random.Below(kHeight + 2 * source.Height()) - source.Height();
    const bool keyed = random.Below(2) == 0;
    TDirectDrawSurface drawn;
    TDirectDrawSurface expected;
    MakeFrames(random, &drawn, &expected);

    drawn.Draw(x, y, source, keyed, kKey);
    for (int row = 0; row < source.Height(); ++row) {
      for (int column = 0; column < source.Width(); ++column) {
        const int to_x = x + column;
        const int to_y = y + row;
        const Pixel value = source.At(column, row);
        if (to_x < 0 || to_x >= kWidth || to_y < 0 || to_y >= kHeight) continue;
        if (keyed && value == kKey) continue;
        expected.Row(to_y)[to_x] = value;
      }
    }
    ExpectSame(drawn, expected, keyed ? "keyed draw" : "opaque draw", x, y);
  }
}

TEST(SurfaceFillColumns, MatchesPixelByPixel) {
  Random random(11);
  constexpr Pixel kValue = 0x01CF;
  for (int trial = 0; trial < 400; ++trial) {
    const int count = 1 + random.Below(2 * kWidth);
    const int first_x = random.Below(2 * kWidth) - kWidth;
    int16_t tops[2 * kWidth];
    int16_t bottoms[2 * kWidth];
    for (int i = 0; i < count; ++i) {
      // Spans above, across and below the surface, and some empty or reversed.
      tops[i] = static_cast<int16_t>(random.Below(kHeight + 20) - 10);
      bottoms[i] = static_cast<int16_t>(tops[i] + random.Below(kHeight) - 3);
    }
    TDirectDrawSurface filled;
    TDirectDrawSurface expected;
    MakeFrames(random, &filled, &expected);

    filled.FillColumns(first_x, tops, bottoms, count, kValue);
    for (int i = 0; i < count; ++i) {
      const int x = first_x + i;
      if (x < 0 || x >= kWidth) continue;
      for (int y = tops[i]; y < bottoms[i]; ++y) {
        if (y >= 0 && y < kHeight) expected.Row(y)[x] = kValue;
      }
    }
    ExpectSame(filled, expected, "column fill", first_x, count);
  }
}

}  // namespace
}  // namespace velquor::dx
