/*
 * Turns a .bmp held in memory into a top-down picture of 0x00RRGGBB pixels in two passes.
 * ReadLayout checks the header fields against the length of the data and fills a Layout whose
 * pointers lead into the caller's bytes. ReadPixels then walks the rows relying on those checks,
 * so it must not be given a Layout that has not passed them. The finished Picture holds its own
 * pixels and does not need the data any more.
 */
#include "dx/dib.h"

#include <utility>

namespace velquor::dx {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr size_t kHeadersSize = kFileHeaderSize + kInfoHeaderSize;
constexpr uint32_t kUncompressed = 0;

// Byte counts go into messages as %llu: the Windows C library does not know %zu.
using Wide = unsigned long long;

uint32_t Little16(const uint8_t* bytes) {
  return bytes[0] | bytes[1] << 8;
}

// The top byte is made unsigned before its shift, because 128 or more moved up by 24 bits does not
// fit a signed int.
uint32_t Little32(const uint8_t* bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// The header fields the pixel reader needs, already checked against the data.
struct Layout {
  int width = 0;
  int height = 0;
  int bits_per_pixel = 0;
  const uint8_t* colour_table = nullptr;  // 4 bytes per entry: blue, green, red, unused
  uint32_t colours = 0;
  const uint8_t* rows = nullptr;  // bottom row first
  size_t row_size = 0;
};

Status ReadLayout(const uint8_t* data, size_t size, Layout* layout) {
  if (size < kFileHeaderSize) {
    return Status::Errorf("bitmap is %llu bytes, shorter than its 14-byte file header", Wide{size});
  }
  if (data[0] != 'B' || data[1] != 'M') {
    return Status::Error("bitmap does not start with \"BM\"");
  }
  const uint32_t declared_size = Little32(data + 2);
  const uint32_t data_offset = Little32(data + 10);
  // The info header's length field fills bytes 14 to 17, so 18 bytes must be there to read it. The
  // full 54 are asked for only afterwards, so that another kind of header is named as such.
  if (size < kFileHeaderSize + 4) {
    return Status::Errorf("bitmap is %llu bytes and ends inside its info header", Wide{size});
  }
  const uint32_t info_size = Little32(data + kFileHeaderSize);
  if (info_size != kInfoHeaderSize) {
    return Status::Errorf("bitmap info header is %u bytes; only the 40-byte header is read",
                          info_size);
  }
  if (size < kHeadersSize) {
    return Status::Errorf("bitmap is %llu bytes and ends inside its info header", Wide{size});
  }
  // Some writers leave the declared size 0; a larger one than we hold means a cut-off file.
  if (declared_size > size) {
    return Status::Errorf("bitmap says it is %u bytes, but only %llu are there", declared_size,
                          Wide{size});
  }
  const uint8_t* info = data + kFileHeaderSize;
  const int32_t width = static_cast<int32_t>(Little32(info + 4));
  // Read as signed, the height of a top-down file, such as -480, fails the range check below.
  const int32_t height = static_cast<int32_t>(Little32(info + 8));
  const uint32_t planes = Little16(info + 12);
  const uint32_t bits = Little16(info + 14);
  const uint32_t compression = Little32(info + 16);
  const uint32_t colours_used = Little32(info + 32);
  if (width <= 0 || width > kLargestDibSide) {
    return Status::Errorf("bitmap width %d is outside 1..%d", width, kLargestDibSide);
  }
  if (height <= 0 || height > kLargestDibSide) {
    return Status::Errorf("bitmap height %d is outside 1..%d (only bottom-up rows are read)",
                          height, kLargestDibSide);
  }
  if (planes != 1) {
    return Status::Errorf("bitmap has %u planes; it must have 1", planes);
  }
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) {
    return Status::Errorf("bitmap has %u bits per pixel; only 1, 4, 8 and 24 are read", bits);
  }
  if (compression != kUncompressed) {
    return Status::Errorf("bitmap is compressed (method %u); only uncompressed ones are read",
                          compression);
  }
  uint32_t colours = 0;
  if (bits <= 8) {
    const uint32_t full_table = 1u << bits;
    // Zero stands for a full table, 16 entries at 4 bits. A shorter table is accepted, so
    // ReadPixels still has to check each index.
    colours = colours_used == 0 ? full_table : colours_used;
    if (colours > full_table) {
      return Status::Errorf("colour table claims %u entries, more than %u bits can index", colours,
                            bits);
    }
  } else if (colours_used > 256) {
    // A true-colour file may carry an unused table; a longer one is nonsense.
    return Status::Errorf("colour table claims %u entries", colours_used);
  } else {
    colours = colours_used;
  }
  // All sizes below are bounded (side 4096, 24 bits, 256 entries), so 64 bits cannot overflow.
  const uint64_t table_end = kHeadersSize + uint64_t{colours} * 4;
  if (table_end > size) {
    return Status::Errorf("colour table of %u entries ends at byte %llu, past the %llu-byte file",
                          colours, Wide{table_end}, Wide{size});
  }
  // A gap between the table and the pixels is allowed and skipped; only an overlap is refused.
  if (data_offset < table_end) {
    return Status::Errorf("pixel data offset %u lies inside the headers and colour table",
                          data_offset);
  }
  // Rounds the row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
  // words, so 16 bytes, the last one padding.
  const uint64_t row_size = (uint64_t{static_cast<uint32_t>(width)} * bits + 31) / 32 * 4;
  const uint64_t rows_end = data_offset + row_size * static_cast<uint32_t>(height);
  if (rows_end > size) {
    return Status::Errorf("pixel rows end at byte %llu, past the %llu-byte file", Wide{rows_end},
                          Wide{size});
  }
  layout->width = width;
  layout->height = height;
  layout->bits_per_pixel = static_cast<int>(bits);
  layout->colour_table = data + kHeadersSize;
  layout->colours = colours;
  layout->rows = data + data_offset;
  layout->row_size = static_cast<size_t>(row_size);
  return Status();
}

// The leftmost pixel sits in the highest bits of its byte. At 1 bit, x = 10 reads byte 1 shifted
// right by 5; at 4 bits, x = 3 reads the low half of byte 1. ReadPixels handles 24 bits itself, so
// the default case is 8.
uint32_t ColourIndex(const uint8_t* row, int x, int bits) {
  switch (bits) {
    case 1:
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
      return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
    default:
      return row[x];
  }
}

Status ReadPixels(const Layout& layout, std::vector<uint32_t>* pixels) {
  pixels->resize(static_cast<size_t>(layout.width) * layout.height);
  uint32_t* out = pixels->data();
  for (int y = 0; y < layout.height; ++y) {
    // Output row 0 comes from the last stored row, which turns the picture the right way up.
    const uint8_t* row = layout.rows + (layout.height - 1 - y) * layout.row_size;
    for (int x = 0; x < layout.width; ++x) {
      if (layout.bits_per_pixel == 24) {
        const uint8_t* bgr = row + x * 3;
        *out++ = bgr[2] << 16 | bgr[1] << 8 | bgr[0];
        continue;
      }
      const uint32_t index = ColourIndex(row, x, layout.bits_per_pixel);
      // With 10 entries at 4 bits, index 12 would read from byte 48 of a 40-byte table.
      if (index >= layout.colours) {
        return Status::Errorf("pixel (%d, %d) uses colour %u, past the %u-entry colour table", x, y,
                              index, layout.colours);
      }
      const uint8_t* entry = layout.colour_table + index * 4;
      *out++ = entry[2] << 16 | entry[1] << 8 | entry[0];
    }
  }
  return Status();
}

}  // namespace

Status ReadDib(const uint8_t* data, size_t size, Picture* picture) {
  *picture = Picture();
  // A null pointer counts as an empty file, so ReadLayout fails on the length before it touches
  // the data.
  if (data == nullptr) size = 0;
  Layout layout;
  VELQUOR_TRY(ReadLayout(data, size, &layout));
  // Decoding into a local picture keeps the caller's empty when a bad colour index turns up
  // halfway through.
  Picture result;
  result.width = layout.width;
  result.height = layout.height;
  result.bits_per_pixel = layout.bits_per_pixel;
  VELQUOR_TRY(ReadPixels(layout, &result.pixels));
  *picture = std::move(result);
  return Status();
}

}  // namespace velquor::dx
