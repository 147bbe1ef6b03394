// The raster wave as the screen shows it: the bars' rows at the first drawn frame and at
// phases 256 and 0.
#include "intro/raster_wave.h"

#include <gtest/gtest.h>

#include "intro/main_unit.h"
#include "intro_harness.h"

namespace velquor {
namespace {

using testing::IntroHarness;

constexpr uint16_t kBar = 0x01CF;

struct Column {
  int x, first_row, last_row;
};

void ExpectColumns(const IntroHarness& intro, std::initializer_list<Column> columns) {
  for (const Column& column : columns) {
    for (int y = 0; y < 240; ++y) {
      const bool in_band = y >= column.first_row && y <= column.last_row;
      // Outside the band only black, or the logo and scroller that lie over it, may show.
      if (in_band) {
        EXPECT_EQ(intro.ScreenAt(column.x, y), kBar) << "column " << column.x << " row " << y;
      } else {
        EXPECT_NE(intro.ScreenAt(column.x, y), kBar) << "column " << column.x << " row " << y;
      }
    }
  }
}

TEST(RasterWave, FirstDrawnFrame) {
  IntroHarness intro;
  intro.Start();
  intro.RunUntilCounter(kStartFrame + 2);  // counted tick 101 drawn
  EXPECT_EQ(intro.form->Phase().Value(), 1);
  ExpectColumns(intro, {{0, 115, 146}, {1, 116, 145}, {160, 66, 75}, {319, 75, 109}});
  const RasterWave::Columns& records = intro.form->Raster().ColumnRecords();
  EXPECT_EQ(records[0].y, 115);
  EXPECT_EQ(records[0].height, 32);
  EXPECT_EQ(records[320].x, 320);
  EXPECT_EQ(records[320].width, 1);
  EXPECT_EQ(records[320].image_index, kLineItem);
}

TEST(RasterWave, PhasesTwoHundredFiftySixAndZeroDrawTheSameBand) {
  IntroHarness intro;
  intro.Start();
  intro.RunUntilCounter(kStartFrame + 1 + 256);  // counted tick 356: phase 256
  EXPECT_EQ(intro.form->Phase().Value(), 256);
  ExpectColumns(intro, {{0, 112, 144}, {160, 64, 73}});
  intro.Poll(15);
  EXPECT_EQ(intro.form->Phase().Value(), 0);
  ExpectColumns(intro, {{0, 112, 144}, {160, 64, 73}});
}

}  // namespace
}  // namespace velquor
