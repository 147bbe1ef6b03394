// The intro's own image list items: the raster's line, stretched and filled as columns, and the
// stored items as the start-up leaves them.
#include <gtest/gtest.h>

#include <vector>

#include "dx/imagelist.h"
#include "intro/main_unit.h"
#include "intro/raster_wave.h"
#include "intro_harness.h"

namespace velquor {
namespace {

using testing::IntroHarness;

constexpr dx::Pixel kBackground = 0x1234;

// An image list with the raster's opaque line item, set up as the intro sets it up.
struct LineFixture {
  LineFixture() : display(nullptr), list(display) {
    list.Add();
    list.Add().transparent = false;
    RasterWave raster;
    raster.SetUp(list);
  }

  dx::TDXDraw display;
  dx::TDXImageList list;
};

TEST(StretchDraw, TheLineFillsExactlyItsRectangleInTheBarColour) {
  LineFixture fixture;
  ASSERT_TRUE(fixture.list.OnDisplayRestore().ok());
  dx::TDXImageList& list = fixture.list;
  dx::TDirectDrawSurface frame;
  ASSERT_TRUE(frame.SetSize(320, 240).ok());
  const struct {
    dx::Rect rect;
    int painted;
  } cases[] = {{{5, 50, 6, 83}, 33}, {{5, 50, 6, 51}, 1},     {{5, 50, 6, 50}, 0},
               {{5, 50, 5, 60}, 0},  {{320, 50, 321, 90}, 0}, {{0, 230, 1, 250}, 10},
               {{0, -5, 1, 5}, 5}};
  for (const auto& c : cases) {
    frame.Fill(0);
    list.At(kLineItem)->StretchDraw(frame, c.rect, 0);
    int painted = 0;
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 320; ++x) {
        if (frame.At(x, y) == 0) continue;
        EXPECT_EQ(frame.At(x, y), 0x01CF);
        ++painted;
      }
    }
    EXPECT_EQ(painted, c.painted) << c.rect.left << "," << c.rect.top;
  }
}

TEST(StoredItems, SixtyEightItemsBadgeOpaqueLogoKeyedLastItemEmpty) {
  IntroHarness intro;
  intro.Start();
  dx::TDXImageList& list = intro.form->ImageList;
  ASSERT_EQ(list.Count(), 68);
  EXPECT_EQ(list.At(0)->name, "logo");
  EXPECT_EQ(list.At(1)->name, "line");
  EXPECT_EQ(list.At(3)->name, "");  // the placeholder "font" became glyph 0
  EXPECT_FALSE(list.At(67)->GetPicture().has_value());
  EXPECT_FALSE(list.At(67)->HasDrawableForm());
  dx::TPictureCollectionItem* item = nullptr;
  EXPECT_EQ(list.Find(68, &item).message(), "List index out of bounds (68)");

  dx::TDirectDrawSurface frame;
  ASSERT_TRUE(frame.SetSize(320, 240).ok());
  // The badge covers its whole box, its near-black included.
  frame.Fill(kBackground);
  list.At(kBadgeItem)->Draw(frame, 0, 0, 0);
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      ASSERT_EQ(frame.At(x, y) != kBackground, x < 50 && y < 9) << x << "," << y;
    }
  }
  // Through the logo's black the frame underneath shows.
  frame.Fill(kBackground);
  list.At(kLogoItem)->Draw(frame, 0, 0, 0);
  const dx::Picture& logo = *list.At(kLogoItem)->GetPicture();
  for (int y = 0; y < logo.height; ++y) {
    for (int x = 0; x < logo.width; ++x) {
      const bool black = logo.pixels[static_cast<size_t>(y * logo.width + x)] == dx::kBlack;
      ASSERT_EQ(frame.At(x, y) == kBackground, black) << x << "," << y;
    }
  }
  // Nothing to draw for the empty last item.
  frame.Fill(kBackground);
  list.At(67)->Draw(frame, 0, 0, 0);
  EXPECT_EQ(frame.At(0, 0), kBackground);
}

// Every item, drawn on its own onto a cleared frame, as the screen shows it.
std::vector<uint16_t> DrawEveryItem(dx::TDXImageList& list) {
  std::vector<uint16_t> drawn;
  dx::TDirectDrawSurface frame;
  EXPECT_TRUE(frame.SetSize(320, 240).ok());
  for (int index = 0; index < list.Count(); ++index) {
    frame.Fill(kBackground);
    list.At(index)->Draw(frame, 3, 4, 0);
    list.At(index)->StretchDraw(frame, dx::Rect{0, 100, 7, 140}, 0);
    for (int y = 0; y < 240; ++y) drawn.insert(drawn.end(), frame.Row(y), frame.Row(y) + 320);
  }
  return drawn;
}

TEST(StoredItems, DrawAsBeforeAfterTheScreenWasLostAndRestored) {
  IntroHarness intro;
  intro.Start();
  intro.RunUntilCounter(kStartFrame + 2);
  const std::vector<uint16_t> before = DrawEveryItem(intro.form->ImageList);
  intro.host.screen.lost = true;
  const int presents = intro.host.screen.presents;
  intro.Poll(15);
  EXPECT_FALSE(intro.host.screen.lost);
  EXPECT_EQ(intro.host.screen.presents, presents + 1);
  EXPECT_TRUE(DrawEveryItem(intro.form->ImageList) == before);
}

// Column fills paint exactly what one-pixel-wide stretch-draws of a one-coloured picture paint,
// clipping included.
TEST(FillColumns, PaintsWhatTheStretchDrawsPaint) {
  LineFixture fixture;
  ASSERT_TRUE(fixture.list.OnDisplayRestore().ok());
  dx::TDXImageList& list = fixture.list;
  dx::Pixel solid = 0;
  ASSERT_TRUE(list.At(kLineItem)->PaintsSolid(&solid));
  EXPECT_EQ(solid, 0x01CF);
  for (const int first_x : {-5, 0, 7, 300}) {
    int16_t tops[40];
    int16_t bottoms[40];
    uint32_t seed = 12345u + static_cast<uint32_t>(first_x);
    for (int i = 0; i < 40; ++i) {
      seed = seed * 1103515245u + 12345u;
      tops[i] = static_cast<int16_t>(static_cast<int>(seed >> 16) % 300 - 30);
      bottoms[i] = static_cast<int16_t>(tops[i] + static_cast<int>(seed >> 8) % 60 - 5);
    }
    dx::TDirectDrawSurface by_fill;
    dx::TDirectDrawSurface by_stretch;
    ASSERT_TRUE(by_fill.SetSize(320, 240).ok());
    ASSERT_TRUE(by_stretch.SetSize(320, 240).ok());
    by_fill.Fill(kBackground);
    by_stretch.Fill(kBackground);
    by_fill.FillColumns(first_x, tops, bottoms, 40, solid);
    for (int i = 0; i < 40; ++i) {
      list.At(kLineItem)->StretchDraw(
          by_stretch, dx::Rect{first_x + i, tops[i], first_x + i + 1, bottoms[i]}, 0);
    }
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 320; ++x) {
        ASSERT_EQ(by_fill.At(x, y), by_stretch.At(x, y)) << first_x << ": " << x << "," << y;
      }
    }
  }
  // A picture of more than one colour, or one its key leaves out, is not drawn as fills.
  dx::Picture two_colours = MakeSolidBitmap(1, 10, 0x783800);
  two_colours.pixels[3] = 0xFFFFFF;
  list.At(kLineItem)->SetPicture(two_colours);
  ASSERT_TRUE(list.OnDisplayRestore().ok());
  EXPECT_FALSE(list.At(kLineItem)->PaintsSolid(&solid));
  list.At(kLineItem)->SetPicture(MakeSolidBitmap(1, 10, dx::kBlack));
  list.At(kLineItem)->transparent = true;
  ASSERT_TRUE(list.OnDisplayRestore().ok());
  EXPECT_FALSE(list.At(kLineItem)->PaintsSolid(&solid));
}

}  // namespace
}  // namespace velquor
