// The scroller: its text from the file or the built-in one, its cells, the window, restarts and
// bad files, and the glyphs as the screen shows them.
#include "intro/scroller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "intro/announcement.h"
#include "intro/first_line.h"
#include "intro/glyph_order.h"
#include "intro/main_unit.h"
#include "intro_harness.h"
#include "scroll_text_files.h"

namespace velquor {
namespace {

using testing::IntroHarness;
using testing::ScrollTextDirectory;

TEST(GlyphOrder, ImageIndexIsTheFirstCellShowingTheCharacterOrNone) {
  EXPECT_EQ(ImageIndexOf('a'), 3);
  EXPECT_EQ(ImageIndexOf('z'), 28);
  EXPECT_EQ(ImageIndexOf('5'), 34);
  EXPECT_EQ(ImageIndexOf('+'), 35);
  EXPECT_EQ(ImageIndexOf('*'), 38);
  EXPECT_EQ(ImageIndexOf('-'), 49);
  EXPECT_EQ(ImageIndexOf(' '), 50);
  EXPECT_EQ(ImageIndexOf('A'), -1);
  EXPECT_EQ(ImageIndexOf('\n'), -1);
}

// A scroller stepped without a screen: a frame to draw on and an empty image list.
struct Stepper {
  Stepper() : display(nullptr), list(display) { EXPECT_TRUE(frame.SetSize(320, 240).ok()); }
  Status Step() { return scroller.Step(1, list, frame); }

  Scroller scroller;
  dx::TDXDraw display;
  dx::TDXImageList list;
  dx::TDirectDrawSurface frame;
};

struct FileCase {
  const char* name;
  bool present;
  std::string contents;
  std::string expected_content;  // between the 48 spaces on either side
  int32_t expected_cells;
  int32_t highest_window_start;  // before the text starts again
};

void PrintTo(const FileCase& file, std::ostream* out) {
  *out << file.name;
}

class ScrollTextFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(ScrollTextFile, GivesTheTextTheCellsAndTheRestart) {
  const FileCase& c = GetParam();
  ScrollTextDirectory directory;
  if (c.present) directory.Write(c.contents);
  Stepper stepper;
  ASSERT_TRUE(stepper.scroller.Build().ok());
  const std::string padding(kScrollPadding, ' ');
  EXPECT_EQ(stepper.scroller.Text(), padding + c.expected_content + padding);
  EXPECT_EQ(stepper.scroller.FilledCells(), c.expected_cells);
  int n = 0;
  for (const char character : stepper.scroller.Text()) {
    if (ImageIndexOf(character) < 0) continue;
    ASSERT_EQ(stepper.scroller.Cell(n).image_index, ImageIndexOf(character)) << n;
    ASSERT_EQ(stepper.scroller.XPosition(n), 320) << n;
    ++n;
  }
  int32_t highest = 0;
  while (stepper.scroller.WindowStart() >= highest) {
    highest = stepper.scroller.WindowStart();
    ASSERT_TRUE(stepper.Step().ok());
  }
  EXPECT_EQ(highest, c.highest_window_start);
  EXPECT_EQ(stepper.scroller.WindowStart(), 1);
}

std::string Repeated(char character, size_t count) {
  return std::string(count, character);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ScrollTextFile,
    ::testing::Values(
        FileCase{"none", false, "", std::string(AnnouncementText()), 1075, 1031},
        FileCase{"empty_first_line", true, "\r\nmore", "", 96, 52},
        FileCase{"abc", true, "abc\r\n", "abc", 99, 55},
        FileCase{"line_feed_stays_end_of_file_ends", true, "ab\ncd", "ab\ncd", 100, 57},
        FileCase{"character_26_ends", true,
                 "ab\x1a"
                 "cd",
                 "ab", 98, 54},
        FileCase{"upper_case_makes_no_cells", true, "aBCd\r", "aBCd", 98, 56},
        FileCase{"four_glyphless", true, "ABCDefg", "ABCDefg", 99, 59},
        FileCase{"binary", true,
                 std::string("\x00\x01\xff"
                             "a\x00z",
                             6) +
                     "\rrest",
                 std::string("\x00\x01\xff"
                             "a\x00z",
                             6),
                 98, 58},
        FileCase{"too_long_is_cut", true, Repeated('x', 40000), Repeated('x', kLongestContent),
                 kGlyphCellCount, kGlyphCellCount - 44}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return info.param.name; });

TEST(Scroller, CellsTheBuildDidNotFillDrawNothing) {
  ScrollTextDirectory directory;
  // A long text first fills many cells; the next, with four glyphless characters, fills fewer
  // than its length, so the window reaches cells only the earlier build filled.
  directory.Write(Repeated('x', 300));
  Stepper stepper;
  dx::Picture glyph;
  glyph.width = 8;
  glyph.height = 9;
  glyph.pixels.assign(72, 0xFFFFFF);
  dx::Picture blank = glyph;
  blank.pixels.assign(72, dx::kBlack);
  for (int i = 0; i < 67; ++i)
    stepper.list.Add().SetPicture(i == ImageIndexOf(' ') ? blank : glyph);
  ASSERT_TRUE(stepper.list.OnDisplayRestore().ok());
  ASSERT_TRUE(stepper.scroller.Build().ok());
  directory.Write("ABCD");
  ASSERT_TRUE(stepper.scroller.Build().ok());
  ASSERT_EQ(stepper.scroller.FilledCells(), 96);
  bool reached_unfilled = false;
  while (stepper.scroller.WindowStart() < 56) {
    stepper.frame.Fill(0);
    ASSERT_TRUE(stepper.Step().ok());
    if (stepper.scroller.WindowStart() + kVisibleCells < 96) continue;
    reached_unfilled = true;
    // Every filled cell is a blank space here: nothing at all may show.
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 320; ++x) ASSERT_EQ(stepper.frame.At(x, y), 0) << x << "," << y;
    }
  }
  EXPECT_TRUE(reached_unfilled);
}

TEST(Scroller, BuiltInTextStartsAgainAtStep9280AndEvery9279After) {
  ScrollTextDirectory directory;
  Stepper stepper;
  ASSERT_TRUE(stepper.scroller.Build().ok());
  std::vector<int> restarts;
  for (int step = 1; restarts.size() < 3; ++step) {
    const int32_t before = stepper.scroller.WindowStart();
    ASSERT_TRUE(stepper.Step().ok());
    if (stepper.scroller.WindowStart() < before) restarts.push_back(step);
  }
  EXPECT_EQ(restarts, (std::vector<int>{9280, 9280 + 9279, 9280 + 2 * 9279}));
}

TEST(Scroller, ChangedFileShowsAtTheNextPass) {
  ScrollTextDirectory directory;
  directory.Write("abc");
  Stepper stepper;
  ASSERT_TRUE(stepper.scroller.Build().ok());
  directory.Write("zz");
  while (stepper.scroller.Text().find("abc") != std::string::npos) {
    ASSERT_TRUE(stepper.Step().ok());
  }
  EXPECT_EQ(stepper.scroller.Text(), Repeated(' ', 48) + "zz" + Repeated(' ', 48));
  // A file gone before the next pass brings the built-in text back.
  directory.Remove();
  while (stepper.scroller.Text().size() == 98u) {
    ASSERT_TRUE(stepper.Step().ok());
  }
  EXPECT_EQ(stepper.scroller.Text().size(), 1075u);
}

TEST(ReadFirstLine, PathsThatAreNoRegularFile) {
  ScrollTextDirectory directory;
  std::string line;
  ASSERT_TRUE(ReadFirstLine("velquor.dll", 100, &line).ok());
  EXPECT_EQ(line, "velquor still the number one");  // vanished before the read
  ASSERT_EQ(mkdir("velquor.dll", 0700), 0);
  ASSERT_TRUE(ReadFirstLine("velquor.dll", 100, &line).ok());
  EXPECT_EQ(line, "velquor still the number one");
  rmdir("velquor.dll");
  // A pipe must not block: it counts as no file, and the built-in text runs.
  ASSERT_EQ(mkfifo("velquor.dll", 0600), 0);
  Stepper stepper;
  ASSERT_TRUE(stepper.scroller.Build().ok());
  EXPECT_EQ(stepper.scroller.Text().size(), 1075u);
  ASSERT_TRUE(ReadFirstLine("velquor.dll", 100, &line).ok());
  EXPECT_EQ(line, "velquor still the number one");
}

TEST(Scroller, UnreadableFileAtStartUpStopsTheCreationHandler) {
  ScrollTextDirectory directory;
  directory.MakeUnreadable();
  IntroHarness intro;
  intro.Start();
  ASSERT_EQ(intro.host.error_boxes.size(), 1u);
  EXPECT_NE(intro.host.error_boxes[0].message.find("velquor.dll"), std::string::npos);
  EXPECT_NE(intro.host.error_boxes[0].message.find("Input/output error"), std::string::npos);
  // Stopped before the switch: the stored border, a windowed display, no timer.
  EXPECT_EQ(intro.host.MainWindow()->border_style, platform::BorderStyle::kSingle);
  EXPECT_FALSE(intro.form->dxTimer.Enabled());
  EXPECT_TRUE(intro.form->dxDraw.Initialized());
  EXPECT_FALSE(intro.form->dxDraw.options & dx::doFullScreen);
}

TEST(Scroller, UnreadableFileInAFrameAbandonsItAndRunsThePreviousTextAgain) {
  ScrollTextDirectory directory;
  directory.Write("abc");
  IntroHarness intro;
  intro.Start();
  intro.RunUntilCounter(kStartFrame + 2);
  directory.MakeUnreadable();
  const Scroller& scroller = intro.form->ScrollText();
  // Run to the frame whose rebuild fails.
  while (intro.host.error_boxes.empty()) {
    const int32_t counter = intro.form->FrameCounter();
    const int presents = intro.host.screen.presents;
    intro.Poll(15);
    if (!intro.host.error_boxes.empty()) {
      EXPECT_EQ(intro.form->FrameCounter(), counter);  // not counted, nothing shown
      EXPECT_EQ(intro.host.screen.presents, presents);
    }
  }
  EXPECT_NE(intro.host.error_boxes[0].message.find("velquor.dll"), std::string::npos);
  EXPECT_EQ(scroller.Text(), Repeated(' ', 48) + "abc" + Repeated(' ', 48));
  EXPECT_EQ(scroller.Cell(48).image_index, 3);
  for (int n = 0; n < scroller.FilledCells(); ++n) ASSERT_EQ(scroller.XPosition(n), 320) << n;
  // The next frame draws again, the window moved on at once, the text from its start.
  intro.Poll(15);
  EXPECT_EQ(intro.host.error_boxes.size(), 1u);
  EXPECT_EQ(scroller.WindowStart(), 2);
  EXPECT_EQ(scroller.StepCounter(), 1);
  EXPECT_EQ(scroller.XPosition(3), 319);
}

TEST(Scroller, FirstDrawnFrameHasCellsTwoToFortyOneAtTheRightEdge) {
  ScrollTextDirectory directory;
  IntroHarness intro;
  intro.Start();
  intro.RunUntilCounter(kStartFrame + 2);
  const Scroller& scroller = intro.form->ScrollText();
  for (int i = 2; i <= 41; ++i) EXPECT_EQ(scroller.Cell(i).x, 319) << i;
  EXPECT_EQ(scroller.XPosition(42), 320);
  EXPECT_EQ(scroller.XPosition(1), 320);
}

TEST(Scroller, BothCopiesShowAtTheBounceRowsOnScreen) {
  ScrollTextDirectory directory;
  directory.Write("a");
  IntroHarness intro;
  intro.Start();
  // Step s is drawn at counted tick 100 + s; the window reaches cell 48 ("a") at its seventh
  // advance, on step 64, where it enters at x = 319.
  const int step = 200;
  intro.RunUntilCounter(kStartFrame + 1 + step);
  const int32_t offset = kBounceTable[intro.form->Phase().Value()];
  const int x = 320 - (step - 63);
  EXPECT_EQ(intro.form->ScrollText().XPosition(48), x);
  const dx::Picture& glyph = *intro.form->ImageList.At(ImageIndexOf('a'))->GetPicture();
  int compared = 0;
  for (const int top : {120 + offset, 120 - offset}) {
    for (int y = 0; y < 9; ++y) {
      for (int column = 0; column < 8; ++column) {
        const dx::Colour colour = glyph.pixels[static_cast<size_t>(y * 8 + column)];
        if (colour == dx::kBlack) continue;
        EXPECT_EQ(intro.ScreenAt(x + column, top + y), dx::ToPixel(colour));
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 40);
}

}  // namespace
}  // namespace velquor
