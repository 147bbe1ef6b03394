// Drawing an image list item: nothing before the display made its drawable form, clipping at
// every edge of the frame, and the colour key left out.
#include <gtest/gtest.h>

#include "dx/dxdraw.h"
#include "dx/imagelist.h"
#include "dx/surface.h"

namespace velquor {
namespace {

constexpr dx::Pixel kBackground = 0x1234;

// An image list with one glyph-sized item: face everywhere but a key-black top-left pixel.
struct GlyphFixture {
  GlyphFixture() : display(nullptr), list(display) {
    dx::Picture picture;
    picture.width = 8;
    picture.height = 9;
    picture.bits_per_pixel = 24;
    picture.pixels.assign(72, 0xF0E0E0);
    picture.pixels[0] = dx::kBlack;
    list.Add().SetPicture(picture);
    EXPECT_TRUE(frame.SetSize(320, 240).ok());
    frame.Fill(kBackground);
  }
  int Changed() const {
    int changed = 0;
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 320; ++x) changed += frame.At(x, y) != kBackground;
    }
    return changed;
  }

  dx::TDXDraw display;
  dx::TDXImageList list;
  dx::TDirectDrawSurface frame;
};

TEST(DrawItem, NothingBeforeTheDisplayMadeTheDrawableForms) {
  GlyphFixture fixture;
  fixture.list.At(0)->Draw(fixture.frame, 10, 10, 0);
  EXPECT_EQ(fixture.Changed(), 0);
}

TEST(DrawItem, ClipsAtEveryEdgeAndLeavesKeyPixelsOut) {
  const struct {
    int x, y;
    int changed;       // pixels drawn
    int first_column;  // frame column of the glyph's leftmost visible pixel, or -1
  } cases[] = {
      {320, 100, 0, -1}, {319, 100, 8, 319}, {-7, 100, 9, 0},
      {-8, 100, 0, -1},  {100, 240, 0, -1},  {100, 239, 7, 101},
      {100, -8, 8, 100}, {100, -9, 0, -1},   {100, 100, 71, 100},  // one key pixel left out
      {-7, -8, 1, 0},                                              // only the bottom-right corner
  };
  for (const auto& c : cases) {
    GlyphFixture fixture;
    ASSERT_TRUE(fixture.list.OnDisplayRestore().ok());
    fixture.list.At(0)->Draw(fixture.frame, c.x, c.y, 0);
    EXPECT_EQ(fixture.Changed(), c.changed) << c.x << "," << c.y;
    // A pattern other than the whole picture draws nothing.
    fixture.list.At(0)->Draw(fixture.frame, 50, 50, 1);
    EXPECT_EQ(fixture.Changed(), c.changed) << c.x << "," << c.y;
    if (c.first_column < 0) continue;
    int leftmost = 320;
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 320; ++x) {
        if (fixture.frame.At(x, y) != kBackground && x < leftmost) leftmost = x;
      }
    }
    EXPECT_EQ(leftmost, c.first_column) << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace velquor
