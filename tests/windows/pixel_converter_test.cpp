// The copy of RGB565 frames into DirectDraw surfaces of other formats, checked natively: the
// converter includes no Windows header.
#include "pixel_converter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace velquor::win32 {
namespace {

constexpr PixelMasks kRgb565{2, 0xF800, 0x07E0, 0x001F};
constexpr PixelMasks kRgb555{2, 0x7C00, 0x03E0, 0x001F};
constexpr PixelMasks kX8R8G8B8{4, 0xFF0000, 0x00FF00, 0x0000FF};
constexpr PixelMasks kR8G8B8{3, 0xFF0000, 0x00FF00, 0x0000FF};

constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kRed = 0xF800;
constexpr uint16_t kGreen = 0x07E0;
constexpr uint16_t kBlue = 0x001F;
constexpr uint16_t kBarColour = 0x01CF;  // (0, 56, 120) truncated to RGB565

struct PixelCase {
  const char* layout;
  PixelMasks masks;
  uint16_t source;
  uint32_t expected;
};

void PrintTo(const PixelCase& c, std::ostream* out) {
  *out << c.layout << " from 0x" << std::hex << c.source;
}

class ConvertPixelTest : public testing::TestWithParam<PixelCase> {};

TEST_P(ConvertPixelTest, WidensOrNarrowsEachChannel) {
  const PixelCase& c = GetParam();
  PixelConverter converter(c.masks);
  ASSERT_TRUE(converter.IsUsable());
  EXPECT_EQ(converter.ConvertPixel(c.source), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    KnownColours, ConvertPixelTest,
    testing::Values(PixelCase{"565", kRgb565, kBarColour, kBarColour},
                    PixelCase{"555", kRgb555, kWhite, 0x7FFF},
                    PixelCase{"555", kRgb555, kRed, 0x7C00},
                    PixelCase{"555", kRgb555, kGreen, 0x03E0},
                    PixelCase{"555", kRgb555, kBlue, 0x001F},
                    // Green 14 of 63 keeps its top five bits, 7; blue 15 stays.
                    PixelCase{"555", kRgb555, kBarColour, 0x00EF},
                    PixelCase{"8888", kX8R8G8B8, kWhite, 0xFFFFFF},
                    PixelCase{"8888", kX8R8G8B8, 0x0000, 0x000000},
                    PixelCase{"8888", kX8R8G8B8, kRed, 0xFF0000},
                    // 14 -> 0x38 and 15 -> 0x7B: the top bits repeat into the new low bits.
                    PixelCase{"8888", kX8R8G8B8, kBarColour, 0x00387B},
                    PixelCase{"888", kR8G8B8, kBlue, 0x0000FF}),
    [](const testing::TestParamInfo<PixelCase>& info) {
      return std::string("Rgb") + info.param.layout + "_" + std::to_string(info.index);
    });

TEST(PixelConverterTest, RefusesLayoutsItCannotWrite) {
  const PixelMasks unusable[] = {
      {1, 0, 0, 0},                 // a palette mode
      {2, 0, 0, 0},                 // no masks reported
      {2, 0xF00F, 0x07E0, 0x0010},  // a channel split in two runs
      {8, 0xFF0000, 0xFF00, 0xFF},  // wider than any screen pixel
  };
  for (const PixelMasks& masks : unusable) {
    EXPECT_FALSE(PixelConverter(masks).IsUsable())
        << masks.bytes_per_pixel << " bytes, red mask " << std::hex << masks.red;
  }
}

TEST(PixelConverterTest, WritesRowsLowByteFirstWithoutTouchingWhatFollows) {
  const uint16_t row[] = {kWhite, kBarColour, kRed};
  struct RowCase {
    PixelMasks masks;
    std::vector<uint8_t> expected;
  };
  const RowCase cases[] = {
      {kRgb565, {0xFF, 0xFF, 0xCF, 0x01, 0x00, 0xF8}},
      {kRgb555, {0xFF, 0x7F, 0xEF, 0x00, 0x00, 0x7C}},
      {kR8G8B8, {0xFF, 0xFF, 0xFF, 0x7B, 0x38, 0x00, 0x00, 0x00, 0xFF}},
      {kX8R8G8B8, {0xFF, 0xFF, 0xFF, 0x00, 0x7B, 0x38, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00}},
      // RGB565's masks in a 32-bit pixel are a layout of their own, not a copy.
      {{4, 0xF800, 0x07E0, 0x001F},
       {0xFF, 0xFF, 0x00, 0x00, 0xCF, 0x01, 0x00, 0x00, 0x00, 0xF8, 0x00, 0x00}},
  };
  for (const RowCase& c : cases) {
    PixelConverter converter(c.masks);
    std::vector<uint8_t> written(c.expected.size() + 1, 0xAA);
    converter.ConvertRow(row, 3, written.data());
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end() - 1), c.expected)
        << c.masks.bytes_per_pixel << " bytes per pixel";
    EXPECT_EQ(written.back(), 0xAA) << "wrote past the row";
  }
}

}  // namespace
}  // namespace velquor::win32
