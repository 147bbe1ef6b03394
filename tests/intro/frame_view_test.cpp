// Whole frames as the viewer sees them. At known moments of a run (the first drawn frame, the
// bounce's extremes, the phase's wrap, the last frame of the text and its restart) the screen
// must hold exactly the picture built here: the band where the wave tables put it, the stored
// logo over it at (11, 87), both copies of the 40 glyphs of the scroll window where the text's
// timing puts them, the stored badge at (269, 230) and the read-out's letters. The picture is
// painted by this file from the stored pictures and the rules, not by the drawing code.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dx/dib.h"
#include "intro/announcement.h"
#include "intro/glyph_order.h"
#include "intro/main_unit.h"
#include "intro/payloads.h"
#include "intro/wave_tables.h"
#include "intro_harness.h"

namespace velquor {
namespace {

using testing::IntroHarness;

// The characters of the font sheet's 64 cells, in cell order.
constexpr std::string_view kSheetCells =
    "abcdefghijklmnopqrstuvwxyz012345+()*/:,6789!?.-                 ";

constexpr int kWidth = 320, kHeight = 240;
constexpr uint16_t kBarPixel = 0x01CF;  // red 0, green 56, blue 120 in RGB565
constexpr uint16_t kWhitePixel = 0xFFFF;
// The built-in text with its padding restarts every 9279 steps, the first time at step 9280.
constexpr int kStepsPerPass = 9279;

uint16_t Rgb565(uint32_t colour) {
  return static_cast<uint16_t>((colour >> 19 & 0x1F) << 11 | (colour >> 10 & 0x3F) << 5 |
                               (colour >> 3 & 0x1F));
}

dx::Picture Stored(const CarriedPayload& payload) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(UnpackPayload(payload, &bytes).ok());
  dx::Picture picture;
  EXPECT_TRUE(ReadDib(bytes.data(), bytes.size(), &picture).ok());
  return picture;
}

// The read-out's letters as the canvas font draws them at the read-out's size: 3 x 5 pixels
// with one column between letters; '#' is a white pixel.
std::vector<std::string> ReadOutLetters(std::string_view text) {
  static const struct {
    char character;
    const char* rows[5];
  } kLetters[] = {
      {'F', {"###", "#  ", "## ", "#  ", "#  "}}, {'P', {"## ", "# #", "## ", "#  ", "#  "}},
      {'S', {" ##", "#  ", " # ", "  #", "## "}}, {':', {"   ", " # ", "   ", " # ", "   "}},
      {' ', {"   ", "   ", "   ", "   ", "   "}}, {'0', {"###", "# #", "# #", "# #", "###"}},
      {'6', {"###", "#  ", "###", "# #", "###"}}, {'7', {"###", "  #", " # ", " # ", " # "}}};
  std::vector<std::string> rows(5);
  for (const char character : text) {
    bool found = false;
    for (const auto& letter : kLetters) {
      if (letter.character != character) continue;
      for (int row = 0; row < 5; ++row) rows[row] += std::string(letter.rows[row]) + " ";
      found = true;
    }
    EXPECT_TRUE(found) << "no letter for '" << character << "'";
  }
  return rows;
}

// The frame drawn at a step of the scroller (1 for the first drawn frame), painted from the rules.
class ExpectedFrame {
 public:
  ExpectedFrame() : pixels_(kWidth * kHeight, 0) {}

  void PaintBand(int phase) {
    for (int column = 0; column < kWidth; ++column) {
      const int top = kOffsetTable[phase + column] + 53 + kHeightTable[320 - column];
      const int length = kHeightTable[phase + column] + 10;
      for (int y = top; y < top + length; ++y) Put(column, y, kBarPixel);
    }
  }

  // Pixels of `picture` from (left, top) of it, w x h of them, at (x, y); black left out if keyed.
  void PaintPicture(const dx::Picture& picture, int left, int top, int w, int h, int x, int y,
                    bool keyed) {
    for (int row = 0; row < h; ++row) {
      for (int column = 0; column < w; ++column) {
        const uint16_t pixel = Rgb565(picture.pixels[(top + row) * picture.width + left + column]);
        if (!keyed || pixel != 0) Put(x + column, y + row, pixel);
      }
    }
  }

  // The scroll window at `step` steps since the text was built: it moves on by one character on
  // the 10th step and every 9th after, and a character, once in it, moves a pixel left a step.
  void PaintScroller(const dx::Picture& sheet, std::string_view text, int step, int phase) {
    const int window_start = 1 + (step >= 10 ? (step - 10) / 9 + 1 : 0);
    for (int cell = window_start + 1; cell <= window_start + 40; ++cell) {
      // The first step at which the cell was in the window.
      const int entered = cell <= 41 ? 1 : 10 + 9 * (cell - 42);
      const int x = 320 - (step - entered + 1);
      const int k = static_cast<int>(kSheetCells.find(text[cell]));
      ASSERT_GE(k, 0) << "cell " << cell;
      for (const int y : {120 + kBounceTable[phase], 120 - kBounceTable[phase]}) {
        PaintPicture(sheet, k % 32 * 8, k / 32 * 9, 8, 9, x, y, true);
      }
    }
  }

  void PaintReadOut(std::string_view text) {
    const std::vector<std::string> rows = ReadOutLetters(text);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
        if (rows[y][x] == '#') Put(x, y, kWhitePixel);
      }
    }
  }

  // How many pixels of the screen differ, and where the first one is.
  std::string Differences(const IntroHarness& intro) const {
    int count = 0;
    std::string first;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (intro.ScreenAt(x, y) == pixels_[y * kWidth + x]) continue;
        if (count++ == 0) {
          first = " first at (" + std::to_string(x) + ", " + std::to_string(y) + "): shown " +
                  std::to_string(intro.ScreenAt(x, y)) + ", expected " +
                  std::to_string(pixels_[y * kWidth + x]);
        }
      }
    }
    return count == 0 ? "" : std::to_string(count) + " pixels differ," + first;
  }

 private:
  void Put(int x, int y, uint16_t pixel) {
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) pixels_[y * kWidth + x] = pixel;
  }

  std::vector<uint16_t> pixels_;
};

TEST(FrameView, GlyphItemsAreTheSheetsCellsInTheGlyphOrder) {
  EXPECT_EQ(kGlyphOrder, kSheetCells);
  const dx::Picture sheet = Stored(BuiltPayloads().font);
  IntroHarness intro;
  intro.Start();
  for (int k = 0; k < 64; ++k) {
    const std::optional<dx::Picture>& glyph = intro.form->ImageList.At(k + 3)->GetPicture();
    ASSERT_TRUE(glyph.has_value()) << "glyph " << k;
    ASSERT_EQ(glyph->width, 8);
    ASSERT_EQ(glyph->height, 9);
    for (int y = 0; y < 9; ++y) {
      for (int x = 0; x < 8; ++x) {
        ASSERT_EQ(glyph->pixels[y * 8 + x], sheet.pixels[(k / 32 * 9 + y) * 256 + k % 32 * 8 + x])
            << "glyph " << k << " ('" << kSheetCells[k] << "') at " << x << "," << y;
      }
    }
  }
}

struct Moment {
  const char* what;
  int drawn_frame;        // 1 for the first drawn frame
  const char* read_out;   // the read-out's text, or nullptr when it is off
  uint32_t before = 15;   // milliseconds from the tick before the previous one to the previous
  uint32_t advance = 15;  // milliseconds from the previous tick to this one
};

TEST(FrameView, KnownMomentsShowExactlyThePictureOfTheRules) {
  const dx::Picture logo = Stored(BuiltPayloads().logo);
  const dx::Picture badge = Stored(BuiltPayloads().badge);
  const dx::Picture sheet = Stored(BuiltPayloads().font);
  ASSERT_EQ(logo.width * logo.height, 298 * 65);
  ASSERT_EQ(badge.width * badge.height, 50 * 9);
  ASSERT_EQ(sheet.width * sheet.height, 256 * 18);
  const std::string padding(48, ' ');
  const std::string text = padding + std::string(AnnouncementText()) + padding;
  const Moment moments[] = {
      {"first drawn frame, the rate measured at 15 ms a tick", 1, "FPS: 67"},
      {"upper copy at its highest, lower at its lowest", 63, nullptr},
      {"the copies crossed over", 191, nullptr},
      {"phase 256", 256, nullptr},
      {"phase 0, the same band", 257, nullptr},
      // A measure over one tick of three seconds, right after a measure.
      {"one tick in three seconds", 259, "FPS: 0", 1000, 3000},
      {"last frame of the first pass", kStepsPerPass, nullptr},
      {"the text starts again", kStepsPerPass + 1, "FPS: 67"},
  };

  IntroHarness intro;
  intro.Start();
  intro.host.PostKey(platform::kKeySpace);  // during the waiting ticks
  intro.RunUntilCounter(kStartFrame + 1);
  int drawn = 0;
  for (const Moment& moment : moments) {
    while (drawn < moment.drawn_frame - 1) {
      intro.Poll(drawn == moment.drawn_frame - 2 ? moment.before : 15);
      ++drawn;
    }
    if (intro.form->ReadOutShown() != (moment.read_out != nullptr)) {
      intro.host.PostKey(platform::kKeySpace);
    }
    intro.Poll(moment.advance);
    ++drawn;
    ASSERT_EQ(intro.form->FrameCounter(), kStartFrame + 1 + drawn) << moment.what;

    const int phase = drawn % 257;
    ExpectedFrame expected;
    expected.PaintBand(phase);
    expected.PaintPicture(logo, 0, 0, logo.width, logo.height, 11, 87, true);
    expected.PaintScroller(sheet, text, (drawn - 1) % kStepsPerPass + 1, phase);
    expected.PaintPicture(badge, 0, 0, badge.width, badge.height, 269, 230, false);
    if (moment.read_out != nullptr) expected.PaintReadOut(moment.read_out);
    EXPECT_EQ(expected.Differences(intro), "") << moment.what << " (drawn frame " << drawn << ")";
  }
}

}  // namespace
}  // namespace velquor
