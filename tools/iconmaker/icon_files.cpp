/*
 * Writes a square RGBA icon as a PNG file, and a set of them as one ICO file of 16-colour bitmaps.
 * WriteIco builds the whole ICO in memory: first the directory, whose entries give each bitmap's
 * size and offset, then the bitmaps in the same order. BitmapSize computes those sizes before
 * PutBitmap has produced a byte, so the two have to agree exactly. Multi-byte values go out lowest
 * byte first, through Put16 and Put32.
 */
#include "icon_files.h"

#include <png.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace velquor::iconmaker {
namespace {

constexpr size_t kIconDirectorySize = 6, kIconEntrySize = 16, kBitmapHeaderSize = 40;
constexpr int kBitsPerPixel = 4, kColours = 1 << kBitsPerPixel;

void Put16(std::vector<uint8_t>* bytes, uint32_t value) {
  bytes->push_back(static_cast<uint8_t>(value));
  bytes->push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>* bytes, uint32_t value) {
  Put16(bytes, value & 0xFFFF);
  Put16(bytes, value >> 16);
}

// Bitmap rows are padded to four bytes.
size_t Stride(int side, int bits_per_pixel) {
  // A 48 pixel row takes 24 bytes at 4 bits a pixel, and at 1 bit (79 / 32) * 4 = 8 bytes, two of
  // them padding.
  return static_cast<size_t>((side * bits_per_pixel + 31) / 32) * 4;
}

size_t BitmapSize(int side) {
  // For side 16: 40 + 64 + (8 + 4) * 16 = 296 bytes.
  return kBitmapHeaderSize + kColours * 4 + (Stride(side, kBitsPerPixel) + Stride(side, 1)) * side;
}

bool IsOpaque(const uint8_t* pixel) {
  // The mask has one bit a pixel, so partial alpha is cut at the half: 127 is transparent, 128
  // opaque.
  return pixel[3] >= 128;
}

// The index of the palette colour nearest to an RGBA pixel.
uint8_t NearestColour(const uint8_t* pixel, const std::vector<uint32_t>& palette) {
  int64_t best_distance = INT64_MAX;
  uint8_t best = 0;
  for (size_t index = 0; index < palette.size(); ++index) {
    const int64_t red = pixel[0] - static_cast<int64_t>((palette[index] >> 16) & 0xFF);
    const int64_t green = pixel[1] - static_cast<int64_t>((palette[index] >> 8) & 0xFF);
    const int64_t blue = pixel[2] - static_cast<int64_t>(palette[index] & 0xFF);
    const int64_t distance = red * red + green * green + blue * blue;
    // On a tie the lower index stays; an empty palette gives 0.
    if (distance < best_distance) {
      best_distance = distance;
      best = static_cast<uint8_t>(index);
    }
  }
  return best;
}

// The bitmap of one size: a header of twice the height (colours, then the mask), the colour
// table, then the colour indices and the mask (set for transparent pixels), rows bottom first.
void PutBitmap(std::vector<uint8_t>* bytes, const IconImage& icon,
               const std::vector<uint32_t>& palette) {
  const int side = icon.side;
  Put32(bytes, kBitmapHeaderSize);
  Put32(bytes, static_cast<uint32_t>(side));
  Put32(bytes, static_cast<uint32_t>(side * 2));
  Put16(bytes, 1);  // planes
  Put16(bytes, kBitsPerPixel);
  Put32(bytes, 0);  // uncompressed
  Put32(bytes, static_cast<uint32_t>(BitmapSize(side) - kBitmapHeaderSize - kColours * 4));
  for (int unused = 0; unused < 4; ++unused) Put32(bytes, 0);  // resolution, colour counts
  for (int index = 0; index < kColours; ++index) {
    // The table always has 16 entries, black past the palette's end, as BitmapSize counts them.
    // Lowest byte first, 0x00RRGGBB gives the blue, green, red, zero order a bitmap wants.
    Put32(bytes, index < static_cast<int>(palette.size()) ? palette[index] : 0);
  }
  std::vector<uint8_t> colours, mask;
  for (int y = side - 1; y >= 0; --y) {
    std::vector<uint8_t> colour_row(Stride(side, kBitsPerPixel), 0), mask_row(Stride(side, 1), 0);
    for (int x = 0; x < side; ++x) {
      const uint8_t* pixel = &icon.rgba[(static_cast<size_t>(y) * side + x) * 4];
      if (IsOpaque(pixel)) {
        // The left pixel of a pair takes the high four bits: x = 5 goes into the low half of byte
        // 2.
        colour_row[static_cast<size_t>(x / 2)] |=
            static_cast<uint8_t>(NearestColour(pixel, palette) << (x % 2 == 0 ? 4 : 0));
      } else {
        // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. The colour index
        // stays 0.
        mask_row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
    }
    colours.insert(colours.end(), colour_row.begin(), colour_row.end());
    mask.insert(mask.end(), mask_row.begin(), mask_row.end());
  }
  bytes->insert(bytes->end(), colours.begin(), colours.end());
  bytes->insert(bytes->end(), mask.begin(), mask.end());
}

Status WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return Status::Error(path + ": " + std::strerror(errno));
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) return Status::Error(path + ": " + std::strerror(errno));
  return Status();
}

}  // namespace

Status WritePng(const std::string& path, const IconImage& icon) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return Status::Error(path + ": " + std::strerror(errno));
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by jumping back to this setjmp, so a failure in the calls below frees
  // both structs and closes the file here. The null checks come first, since png_jmpbuf needs a
  // struct.
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return Status::Error(path + ": the PNG cannot be written");
  }
  const auto side = static_cast<png_uint_32>(icon.side);
  png_init_io(png, file);
  png_set_IHDR(png, info, side, side, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (png_uint_32 y = 0; y < side; ++y) png_write_row(png, &icon.rgba[y * side * 4]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(file) != 0) return Status::Error(path + ": " + std::strerror(errno));
  return Status();
}

Status WriteIco(const std::string& path, const std::vector<IconImage>& icons,
                const std::vector<uint32_t>& palette) {
  if (palette.size() > kColours) {
    return Status::Error("the letter has more than 16 colours; the icon holds 16");
  }
  std::vector<uint8_t> bytes;
  Put16(&bytes, 0);  // reserved
  Put16(&bytes, 1);  // an icon, not a cursor
  Put16(&bytes, static_cast<uint32_t>(icons.size()));
  // The first bitmap follows the directory: with three icons at 6 + 16 * 3 = 54, and if that one
  // has side 16, the next at 54 + 296 = 350.
  size_t offset = kIconDirectorySize + kIconEntrySize * icons.size();
  for (const IconImage& icon : icons) {
    bytes.push_back(static_cast<uint8_t>(icon.side));  // width and height, below 256
    bytes.push_back(static_cast<uint8_t>(icon.side));
    bytes.push_back(kColours);
    bytes.push_back(0);  // reserved
    Put16(&bytes, 1);    // planes
    Put16(&bytes, kBitsPerPixel);
    Put32(&bytes, static_cast<uint32_t>(BitmapSize(icon.side)));
    Put32(&bytes, static_cast<uint32_t>(offset));
    offset += BitmapSize(icon.side);
  }
  for (const IconImage& icon : icons) PutBitmap(&bytes, icon, palette);
  return WriteBytes(path, bytes);
}

}  // namespace velquor::iconmaker
