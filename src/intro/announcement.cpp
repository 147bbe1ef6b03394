#include "intro/announcement.h"

#include <cstddef>

namespace velquor {
namespace {

// Each line after the first opens with five spaces and each but the last closes with five
// spaces and three dots, so the joined text keeps a pause between the lines as it scrolls.
constexpr std::array<std::string_view, 12> kWrittenLines = {
    "yo demosceners!! the wait is over!     ...",
    "     velquor proudly releases this brand new intro: raster bars, a bouncing scroller and four "
    "channels of protracker joy!     ...",
    "     every pixel, glyph and note was pushed by hand     ...",
    "     greetings fly out to nebulith, the pixel monks, kobaltcrew, synthetica, frostbyte legion "
    "and the tape mages     ...",
    "     a big * to oktave9 and rastafjord for the late night pizzas     ...",
    "     velquor wants you! we need a musician who dreams in four channels and a pixel artist "
    "with patience     ...",
    "     swappers and friends: get in touch!! send us your wildest ideas     ...",
    "     contact: velquor at example dot org or www.velquor.example.net     ...",
    "     credits: code by bitwhisk, graphics by pixelmoth, music by tracknoir     ...",
    "     under 128 kilobytes with music and pictures inside. no packer, just love     ...",
    "     respect to all who read scrollers to the very end. you rock!     ...",
    "     that was all for now. velquor signing off... wrap! ",
};

constexpr size_t JoinedLength() {
  size_t length = 0;
  for (std::string_view line : kWrittenLines) length += line.size();
  return length;
}

// Joined at compile time, and the lines below are views into the joined text: the program holds
// the words once, as one constant, and does no work at start-up.
constexpr std::array<char, JoinedLength()> Join() {
  std::array<char, JoinedLength()> text{};
  size_t at = 0;
  for (std::string_view line : kWrittenLines) {
    for (char character : line) text[at++] = character;
  }
  return text;
}

constexpr std::array<char, JoinedLength()> kText = Join();

constexpr std::array<std::string_view, 12> SliceLines() {
  std::array<std::string_view, 12> lines{};
  size_t at = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    lines[i] = std::string_view(kText.data() + at, kWrittenLines[i].size());
    at += kWrittenLines[i].size();
  }
  return lines;
}

constexpr std::array<std::string_view, 12> kLines = SliceLines();

}  // namespace

const std::array<std::string_view, 12>& AnnouncementLines() {
  return kLines;
}

std::string_view AnnouncementText() {
  return std::string_view(kText.data(), kText.size());
}

}  // namespace velquor
