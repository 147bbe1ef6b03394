/*
 * Checks the announcement in its two forms, a list of lines and one continuous text. Sizes and
 * pauses are checked on the lines, glyph coverage on the text, and the last test ties the two
 * together, so what holds for one form carries over to the other.
 */
#include "intro/announcement.h"

#include <gtest/gtest.h>

#include <string>

#include "intro/glyph_order.h"

namespace velquor {
namespace {

constexpr std::string_view kLineOpening = "     ";
constexpr std::string_view kLineClosing = "     ...";

TEST(Announcement, HasTwelveLinesOf979CharactersInAll) {
  size_t total = 0;
  for (std::string_view line : AnnouncementLines()) {
    EXPECT_FALSE(line.empty());
    total += line.size();
  }
  EXPECT_EQ(AnnouncementLines().size(), 12u);
  EXPECT_EQ(total, 979u);
  EXPECT_EQ(AnnouncementText().size(), 979u);
}

// The pauses are characters of the lines themselves: the first line has none in front, and the
// last ends in exactly one space instead of the dots.
TEST(Announcement, LinesOpenAndCloseWithTheirPauses) {
  const auto& lines = AnnouncementLines();
  EXPECT_NE(lines.front().front(), ' ') << lines.front();
  for (size_t i = 1; i < lines.size(); ++i) {
    EXPECT_TRUE(lines[i].starts_with(kLineOpening)) << i << ": " << lines[i];
  }
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    EXPECT_TRUE(lines[i].ends_with(kLineClosing)) << i << ": " << lines[i];
  }
  const std::string_view last = lines.back();
  EXPECT_TRUE(last.ends_with(" ")) << last;
  EXPECT_FALSE(last.ends_with("  ")) << last;
  EXPECT_FALSE(last.ends_with(kLineClosing)) << last;
}

// Spaces count too, so the pauses need an entry in kGlyphOrder like any letter.
TEST(Announcement, EveryCharacterHasAGlyph) {
  const std::string_view text = AnnouncementText();
  for (size_t i = 0; i < text.size(); ++i) {
    EXPECT_NE(kGlyphOrder.find(text[i]), std::string_view::npos)
        << "character " << i << " '" << text[i] << "' has no glyph";
  }
}

// Nothing is put between the lines, which is why both forms come to 979 characters.
TEST(Announcement, TextIsTheLinesJoined) {
  std::string joined;
  for (std::string_view line : AnnouncementLines()) joined += line;
  EXPECT_EQ(AnnouncementText(), joined);
}

}  // namespace
}  // namespace velquor
