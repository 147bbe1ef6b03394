#include "badge.h"

#include "pixel_rows.h"

namespace velquor::assetmaker {
namespace {

constexpr uint8_t kBackground = 0;
constexpr uint8_t kLetter = 1;
// Near-black rather than black: the badge is drawn opaque, and (4, 2, 4) still truncates to
// the 16-bit black of the screen, so it reads as black there.
constexpr Rgb kBackgroundColour{4, 2, 4};
constexpr Rgb kLetterColour{255, 255, 255};

}  // namespace

IndexedPicture MakeBadge(const SourceText& source) {
  if (source.lines().size() != kBadgeHeight) {
    throw source.Error("the badge needs exactly " + std::to_string(kBadgeHeight) +
                       " rows of pixels, found " + std::to_string(source.lines().size()));
  }
  IndexedPicture badge;
  badge.width = kBadgeWidth;
  badge.height = kBadgeHeight;
  badge.bits_per_pixel = 8;
  badge.palette.resize(256);
  badge.palette[kBackground] = kBackgroundColour;
  badge.palette[kLetter] = kLetterColour;
  badge.indices = ReadPixelRows(source, 0, kBadgeWidth, kBadgeHeight,
                                {{'.', kBackground}, {'#', kLetter}}, "the badge");
  return badge;
}

}  // namespace velquor::assetmaker
