/*
 * Tests ReadDib on bitmaps built in memory and on the stored pictures. MakeDib lays out a valid
 * file byte by byte and TableColour predicts its colours, so the reader's answer is checked
 * against a second, independent calculation. The refusal cases damage one such file in a known
 * way, while SurviveMutations damages the stored ones pseudo-randomly and accepts a whole picture
 * or a clear failure. The StoredPicture tests then pin the sizes, depths and palettes of the three
 * pictures, reading the logo's raw bytes as well where pixels alone cannot show which table entry
 * was used.
 */
#include "dx/dib.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace velquor::dx {
namespace {

using Bytes = std::vector<uint8_t>;

// A file that cannot be opened fails the test but does not stop it: the function goes on and
// returns no bytes.
Bytes ReadFile(const std::string& name) {
  std::ifstream file(std::string(VELQUOR_PICTURES_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(file) << name;
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Stores the low 16 bits, least significant byte first, as bitmap headers hold them. The vector
// must already reach past at + 1, since nothing here grows it.
void Put16(Bytes* bytes, size_t at, uint32_t value) {
  (*bytes)[at] = value & 0xFF;
  (*bytes)[at + 1] = value >> 8 & 0xFF;
}

// Two little-endian halves, low one first: 78 becomes 4E 00 00 00. A negative argument wraps to
// its two's complement, so -3 is stored as FD FF FF FF, which a signed field reads back as -3.
void Put32(Bytes* bytes, size_t at, uint32_t value) {
  Put16(bytes, at, value & 0xFFFF);
  Put16(bytes, at + 2, value >> 16);
}

// Field offsets of the two headers, for the hand-made files below.
constexpr size_t kFileSize = 2, kDataOffset = 10, kInfoSize = 14, kWidth = 18, kHeight = 22,
                 kPlanes = 26, kBitCount = 28, kCompression = 30, kColoursUsed = 46;

// A small valid bitmap: `rows` are colour indices (or 0xRRGGBB at 24 bits), top row first;
// table entry i holds the colour TableColour(i).
Bytes MakeDib(int bits, int colours, const std::vector<std::vector<uint32_t>>& rows) {
  // The first row sets the width for the whole picture, so `rows` must not be empty and every row
  // must be as long as the first.
  const int width = static_cast<int>(rows[0].size());
  const int height = static_cast<int>(rows.size());
  // Rows are padded to a multiple of four bytes. Nine pixels at 1 bit give (9 + 31) / 32 * 4 = 4
  // bytes, and two at 24 bits give (48 + 31) / 32 * 4 = 8, of which 6 hold colour.
  const size_t row_size = (width * bits + 31) / 32 * 4;
  // The file header takes 14 bytes and the info header 40; the table follows with four bytes an
  // entry. Four colours put the rows at byte 70, and 24-bit files, made with no table, at 54.
  const size_t offset = 54 + colours * 4;
  // The zero fill matters: it leaves the compression field at 0, meaning uncompressed, and gives
  // the packed pixels below clean bytes to be OR-ed into.
  Bytes bytes(offset + row_size * height, 0);
  bytes[0] = 'B';
  bytes[1] = 'M';
  Put32(&bytes, kFileSize, static_cast<uint32_t>(bytes.size()));
  Put32(&bytes, kDataOffset, static_cast<uint32_t>(offset));
  Put32(&bytes, kInfoSize, 40);
  Put32(&bytes, kWidth, width);
  Put32(&bytes, kHeight, height);
  Put16(&bytes, kPlanes, 1);
  Put16(&bytes, kBitCount, bits);
  Put32(&bytes, kColoursUsed, colours);
  for (int i = 0; i < colours; ++i) {
    bytes[54 + i * 4] = static_cast<uint8_t>(i);          // blue
    bytes[54 + i * 4 + 1] = static_cast<uint8_t>(i * 2);  // green
    bytes[54 + i * 4 + 2] = static_cast<uint8_t>(i * 3);  // red
  }
  for (int y = 0; y < height; ++y) {
    // Rows are stored bottom up, so y = 0, the top row, lands last in the file.
    uint8_t* row = bytes.data() + offset + (height - 1 - y) * row_size;
    for (int x = 0; x < width; ++x) {
      const uint32_t value = rows[y][x];
      if (bits == 24) {
        row[x * 3] = value & 0xFF;
        row[x * 3 + 1] = value >> 8 & 0xFF;
        row[x * 3 + 2] = value >> 16 & 0xFF;
      } else {
        const int per_byte = 8 / bits;
        // The leftmost pixel takes the highest bits of its byte. At 4 bits, pixel 0 is shifted by
        // 4 and pixel 1 by 0, so indices 15 and 0 pack into 0xF0; at 1 bit, pixel 8 starts the
        // second byte at bit 7.
        row[x / per_byte] |= value << (per_byte - 1 - x % per_byte) * bits;
      }
    }
  }
  return bytes;
}

// The colour MakeDib gives table entry i.
uint32_t TableColour(uint32_t i) {
  // The masks repeat the wrap of MakeDib's byte casts: entry 255 has red 765 & 0xFF = 253 and
  // green 510 & 0xFF = 254, giving 0xFDFEFF. Blue is the index itself, so no two entries share a
  // colour.
  return (i * 3 & 0xFF) << 16 | (i * 2 & 0xFF) << 8 | i;
}

// Reads from a buffer of exactly `size` bytes on the heap, so that a read past the end is
// caught by the address sanitizer or valgrind.
Status ReadExact(const Bytes& bytes, size_t size, Picture* picture) {
  // `size` must not exceed the number of bytes given, or the copy itself would run past their end.
  std::vector<uint8_t> exact(bytes.begin(), bytes.begin() + size);
  return ReadDib(exact.data(), exact.size(), picture);
}

// The widths leave padding at each depth, and the rows differ from one another, so a reader that
// took padding for pixels or kept the file's bottom-up order would fail. The 8-bit case with three
// entries covers a table shorter than the depth allows.
TEST(ReadDib, ReadsEachDepthWithPaddingBottomUp) {
  struct Case {
    int bits;
    int colours;
    std::vector<std::vector<uint32_t>> rows;
  };
  const Case cases[] = {
      {1, 2, {{1, 0, 1, 1, 0, 0, 0, 0, 1}, {0, 1, 0, 0, 1, 1, 1, 1, 0}}},
      {4, 16, {{15, 0, 7}, {1, 2, 3}, {9, 10, 11}}},
      {8, 256, {{0, 255, 128, 17, 5}}},
      {8, 3, {{2}, {1}, {0}}},
      {24, 0, {{0x123456, 0xABCDEF}, {0xFFFFFF, 0x000001}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    const Bytes bytes = MakeDib(c.bits, c.colours, c.rows);
    Picture picture;
    const Status status = ReadExact(bytes, bytes.size(), &picture);
    // Must stop here on failure: the loop below indexes the pixels, and a failed read may have
    // left none.
    ASSERT_TRUE(status.ok()) << status.message();
    const int width = static_cast<int>(c.rows[0].size());
    EXPECT_EQ(picture.width, width);
    EXPECT_EQ(picture.height, static_cast<int>(c.rows.size()));
    EXPECT_EQ(picture.bits_per_pixel, c.bits);
    for (size_t y = 0; y < c.rows.size(); ++y) {
      for (int x = 0; x < width; ++x) {
        const uint32_t value = c.rows[y][x];
        EXPECT_EQ(picture.pixels[y * width + x], c.bits == 24 ? value : TableColour(value))
            << x << "," << y;
      }
    }
  }
}

// Indices 14 and 15 are the last two of the 16 entries that 4 bits can address, so they come out
// right just when a count of 0 is taken as the full table.
TEST(ReadDib, ColoursUsedZeroMeansTheFullTable) {
  Bytes bytes = MakeDib(4, 16, {{14, 15}});
  Put32(&bytes, kColoursUsed, 0);
  Picture picture;
  ASSERT_TRUE(ReadDib(bytes.data(), bytes.size(), &picture).ok());
  EXPECT_EQ(picture.pixels, (std::vector<uint32_t>{TableColour(14), TableColour(15)}));
}

// Each case changes the valid file, cuts it to `size` bytes and looks for words from the expected
// message, so a file refused for some other reason fails the test too.
TEST(ReadDib, RefusesBrokenFiles) {
  // 8 bits per pixel, 4 table entries, 3 x 2 pixels: headers 54, table 16, rows 2 x 4 bytes.
  const Bytes valid = MakeDib(8, 4, {{0, 1, 2}, {3, 2, 1}});
  ASSERT_EQ(valid.size(), 78u);
  struct Case {
    const char* name;
    size_t size;  // bytes handed to the reader
    std::function<void(Bytes*)> change;
    const char* message;  // part of the error message
  };
  const auto keep = [](Bytes*) {};
  // Writers may leave the declared file size 0; then only the layout shows the cut.
  const auto undeclared = [](Bytes* b) { Put32(b, kFileSize, 0); };
  // The expected numbers follow from the 78-byte layout: the table ends at 54 + 4 * 4 = 70, and
  // three rows would end at 70 + 3 * 4 = 82. Byte 70 is the first pixel of the first stored row,
  // which is the bottom one, hence pixel (0, 1) in the last case.
  const Case cases[] = {
      {"empty", 0, keep, "shorter than its 14-byte file header"},
      {"inside the magic", 1, keep, "shorter than its 14-byte file header"},
      {"inside the file header", 13, keep, "shorter than its 14-byte file header"},
      {"file header only", 14, keep, "ends inside its info header"},
      {"inside the info header", 53, keep, "ends inside its info header"},
      {"cut short", 77, keep, "says it is 78 bytes, but only 77"},
      {"headers only", 54, undeclared, "colour table of 4 entries ends at byte 70, past the"},
      {"inside the colour table", 69, undeclared, "ends at byte 70, past the 69-byte file"},
      {"inside the rows", 77, undeclared, "rows end at byte 78, past the 77-byte file"},
      {"wrong magic", 78, [](Bytes* b) { (*b)[1] = 'A'; }, "\"BM\""},
      {"core header", 78, [](Bytes* b) { Put32(b, kInfoSize, 12); }, "info header is 12 bytes"},
      {"version 5 header", 78, [](Bytes* b) { Put32(b, kInfoSize, 124); }, "124 bytes"},
      {"declared size too large", 78, [](Bytes* b) { Put32(b, kFileSize, 79); }, "says it is 79"},
      {"zero width", 78, [](Bytes* b) { Put32(b, kWidth, 0); }, "width 0"},
      {"negative width", 78, [](Bytes* b) { Put32(b, kWidth, -3); }, "width -3"},
      {"huge width", 78, [](Bytes* b) { Put32(b, kWidth, 4097); }, "width 4097"},
      {"zero height", 78, [](Bytes* b) { Put32(b, kHeight, 0); }, "height 0"},
      {"top-down rows", 78, [](Bytes* b) { Put32(b, kHeight, -2); }, "height -2"},
      {"huge height", 78, [](Bytes* b) { Put32(b, kHeight, 0x7FFFFFFF); }, "height 2147483647"},
      {"two planes", 78, [](Bytes* b) { Put16(b, kPlanes, 2); }, "2 planes"},
      {"16 bits", 78, [](Bytes* b) { Put16(b, kBitCount, 16); }, "16 bits per pixel"},
      {"32 bits", 78, [](Bytes* b) { Put16(b, kBitCount, 32); }, "32 bits per pixel"},
      {"2 bits", 78, [](Bytes* b) { Put16(b, kBitCount, 2); }, "2 bits per pixel"},
      {"run-length", 78, [](Bytes* b) { Put32(b, kCompression, 1); }, "compressed (method 1)"},
      {"bit fields", 78, [](Bytes* b) { Put32(b, kCompression, 3); }, "compressed (method 3)"},
      {"table past what 8 bits index", 78, [](Bytes* b) { Put32(b, kColoursUsed, 257); },
       "257 entries, more than 8 bits"},
      {"table past the end", 78, [](Bytes* b) { Put32(b, kColoursUsed, 200); }, "past the"},
      {"data offset past the end", 78, [](Bytes* b) { Put32(b, kDataOffset, 5000); },
       "past the 78-byte file"},
      {"data offset near 4 GiB", 78, [](Bytes* b) { Put32(b, kDataOffset, 0xFFFFFFF0); },
       "past the 78-byte file"},
      {"data offset inside the table", 78, [](Bytes* b) { Put32(b, kDataOffset, 60); },
       "inside the headers"},
      {"rows past the end", 78, [](Bytes* b) { Put32(b, kHeight, 3); }, "past the"},
      {"index past the table", 78, [](Bytes* b) { (*b)[70] = 4; },
       "pixel (0, 1) uses colour 4, past the 4-entry colour table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = valid;
    c.change(&bytes);
    Picture picture;
    // A leftover value, so that the check for width 0 below shows that a failed read resets the
    // picture instead of leaving it as it was.
    picture.width = 99;
    const Status status = ReadExact(bytes, c.size, &picture);
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.message().find(c.message), std::string::npos) << status.message();
    EXPECT_EQ(picture.width, 0);
    EXPECT_TRUE(picture.pixels.empty());
  }
}

// The size claims 100 bytes, so looking at the size alone would not catch the null pointer.
TEST(ReadDib, NullDataIsAnEmptyFile) {
  Picture picture;
  EXPECT_FALSE(ReadDib(nullptr, 100, &picture).ok());
}

// Applies a few thousand deterministic changes to a stored picture, most of them to the
// headers where the reader decides what to trust, and checks that every read either fails
// cleanly or gives a whole picture. Run under the address sanitizer, this is the fuzzing.
void SurviveMutations(const Bytes& original) {
  // The fixed seed gives every run the same changes, so a failing round can be repeated.
  uint32_t seed = 12345;
  const auto next = [&seed] {
    // The arithmetic wraps modulo 2^32. With an odd factor and an odd addend the lowest bit simply
    // alternates from call to call, so the low eight bits are dropped before callers take small
    // remainders.
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int round = 0; round < 1500; ++round) {
    Bytes bytes = original;
    size_t size = bytes.size();
    // The four kinds of damage take turns, 375 rounds each. Cutting changes just the size passed
    // to ReadExact, which copies that much.
    switch (round % 4) {
      case 0:  // cut short anywhere
        size = next() % bytes.size();
        break;
      case 1:  // one header byte replaced
        bytes[next() % 54] = static_cast<uint8_t>(next());
        break;
      case 2:  // a few bits flipped in the headers and the start of the table
        // One to four flips within the first 70 bytes: the 54 of the headers and four table
        // entries. Two flips may hit the same bit and cancel out.
        for (int flips = 1 + next() % 4; flips > 0; --flips) {
          bytes[next() % 70] ^= static_cast<uint8_t>(1u << next() % 8);
        }
        break;
      default:  // bytes replaced anywhere, then maybe cut
        for (int changes = 1 + next() % 8; changes > 0; --changes) {
          bytes[next() % bytes.size()] = static_cast<uint8_t>(next());
        }
        size -= next() % 3;
        break;
    }
    Picture picture;
    const Status status = ReadExact(bytes, size, &picture);
    // Either outcome is allowed, because a change may be harmless or even put back the same byte.
    // What may not happen is a success with too few or too many pixels, or a failure without a
    // message.
    if (status.ok()) {
      EXPECT_EQ(picture.pixels.size(), static_cast<size_t>(picture.width) * picture.height);
    } else {
      EXPECT_FALSE(status.message().empty());
      EXPECT_TRUE(picture.pixels.empty());
    }
  }
}

TEST(ReadDib, SurvivesMutatedPictures) {
  for (const char* name : {"logo.bmp", "badge.bmp", "font.bmp"}) {
    SCOPED_TRACE(name);
    SurviveMutations(ReadFile(name));
  }
}

// The committed pictures, as the intro will read them.
class StoredPicture : public testing::Test {
 protected:
  // Returns a value, so it cannot use the ASSERT macros: a failed read is recorded and the picture
  // is returned as ReadDib left it. `bytes`, when given, receives the raw file.
  static Picture Read(const char* name, Bytes* bytes = nullptr) {
    const Bytes file = ReadFile(name);
    Picture picture;
    const Status status = ReadDib(file.data(), file.size(), &picture);
    EXPECT_TRUE(status.ok()) << name << ": " << status.message();
    if (bytes) *bytes = file;
    return picture;
  }
  static std::set<uint32_t> Colours(const Picture& picture) {
    return std::set<uint32_t>(picture.pixels.begin(), picture.pixels.end());
  }
};

TEST_F(StoredPicture, ReadsEachWithItsSizeAndDepth) {
  struct Case {
    const char* name;
    int width, height, bits;
  };
  for (const Case& c :
       {Case{"logo.bmp", 298, 65, 4}, Case{"badge.bmp", 50, 9, 8}, Case{"font.bmp", 256, 18, 8}}) {
    const Picture picture = Read(c.name);
    EXPECT_EQ(picture.width, c.width) << c.name;
    EXPECT_EQ(picture.height, c.height) << c.name;
    EXPECT_EQ(picture.bits_per_pixel, c.bits) << c.name;
  }
}

// True when the 16-bit screen turns `colour` into its transparent black.
bool TransparentAt16Bits(uint32_t colour) {
  // Five bits of red and blue and six of green survive at 16 bits, so the lowest three or two bits
  // are lost. 0x040204 falls to black, while 0x080000 keeps one step of red.
  return (colour >> 16 & 0xFF) < 8 && (colour >> 8 & 0xFF) < 4 && (colour & 0xFF) < 8;
}

// Ties three things together for each pixel: table index 15, pure black, and black after the loss
// of depth. A letter colour too close to black would pass the second check but turn transparent on
// a 16-bit screen, which the third catches.
TEST_F(StoredPicture, LogoIsBlackOnlyWhereTheBackgroundIs) {
  Bytes bytes;
  const Picture logo = Read("logo.bmp", &bytes);
  constexpr size_t kTable = 54;
  constexpr size_t kRows = kTable + 16 * 4;
  // 298 pixels at 4 bits fill 149 bytes, padded to 152.
  constexpr size_t kRowSize = 152;
  ASSERT_EQ(bytes.size(), kRows + kRowSize * 65);
  EXPECT_EQ(bytes[kTable + 15 * 4] | bytes[kTable + 15 * 4 + 1] | bytes[kTable + 15 * 4 + 2], 0);
  int background = 0;
  for (int y = 0; y < logo.height; ++y) {
    for (int x = 0; x < logo.width; ++x) {
      // Finds the index in the file itself, since the decoded colour could not tell two black
      // entries apart. Row 0 of the picture is the 65th stored; a byte 0xF3 holds index 15 for an
      // even x and 3 for the odd one after it.
      const uint8_t packed = bytes[kRows + (logo.height - 1 - y) * kRowSize + x / 2];
      const int index = x % 2 ? packed & 0xF : packed >> 4;
      const uint32_t colour = logo.pixels[y * logo.width + x];
      EXPECT_EQ(index == 15, colour == 0) << x << "," << y;
      EXPECT_EQ(index == 15, TransparentAt16Bits(colour)) << x << "," << y;
      background += index == 15;
    }
  }
  // The corners are background; the letters cover a good part of the picture.
  EXPECT_EQ(logo.pixels.front(), 0u);
  EXPECT_EQ(logo.pixels.back(), 0u);
  // Loose bounds, between 3874 and 15496 of the 19370 pixels, that catch a logo gone blank or
  // solid without fixing its exact shape.
  EXPECT_GT(background, logo.width * logo.height / 5);
  EXPECT_LT(background, logo.width * logo.height * 4 / 5);
}

// The dark colour is 0x040204 rather than 0, so it differs from pure black at full depth, although
// TransparentAt16Bits holds for it.
TEST_F(StoredPicture, BadgeIsWhiteOnNearBlack) {
  const Picture badge = Read("badge.bmp");
  EXPECT_EQ(Colours(badge), (std::set<uint32_t>{0xFFFFFF, 0x040204}));
  EXPECT_EQ(badge.pixels.front(), 0xFFFFFFu);  // the frame
}

TEST_F(StoredPicture, FontCellsHoldTheFourColours) {
  const Picture font = Read("font.bmp");
  constexpr uint32_t kBackground = 0x000000, kEdge = 0xB0B0C8, kShadow = 0x201830, kFace = 0xF0E0E0;
  EXPECT_EQ(Colours(font), (std::set<uint32_t>{kBackground, kEdge, kShadow, kFace}));
  // Collects the colours of one 8 x 9 cell, with 32 cells to a row of the 256-pixel picture. Cell
  // 33 is the second of the lower row: its pixels start at x = 8, y = 9.
  const auto cell_colours = [&font](int cell) {
    std::set<uint32_t> colours;
    for (int y = 0; y < 9; ++y) {
      for (int x = 0; x < 8; ++x) {
        colours.insert(font.pixels[(cell / 32 * 9 + y) * font.width + cell % 32 * 8 + x]);
      }
    }
    return colours;
  };
  EXPECT_EQ(cell_colours(0), (std::set<uint32_t>{kBackground, kEdge, kShadow, kFace}));
  // More than two colours means a drawn glyph and not a flat or two-tone cell. The 47 glyphs come
  // first; the other 17 of the 64 cells must be pure background.
  for (int cell = 0; cell < 47; ++cell) EXPECT_GT(cell_colours(cell).size(), 2u) << cell;
  for (int cell = 47; cell < 64; ++cell) {
    EXPECT_EQ(cell_colours(cell), std::set<uint32_t>{kBackground}) << cell;
  }
}

}  // namespace
}  // namespace velquor::dx
