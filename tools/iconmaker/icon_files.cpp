#include "icon_files.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace velquor::iconmaker {
namespace {

constexpr size_t kIconDirectorySize = 6, kIconEntrySize = 16, kBitmapHeaderSize = 40;

void Put16(std::vector<uint8_t>* bytes, uint32_t value) {
  bytes->push_back(static_cast<uint8_t>(value));
  bytes->push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>* bytes, uint32_t value) {
  Put16(bytes, value & 0xFFFF);
  Put16(bytes, value >> 16);
}

// Rows of the transparency mask hold one bit per pixel, padded to four bytes.
size_t MaskStride(int side) {
  return static_cast<size_t>((side + 31) / 32) * 4;
}

size_t BitmapSize(int side) {
  return kBitmapHeaderSize + static_cast<size_t>(side) * side * 4 + MaskStride(side) * side;
}

// The bitmap of one size: a header of twice the height (colours, then the mask), rows bottom
// first, colours in blue-green-red-alpha order; the mask marks fully transparent pixels.
void PutBitmap(std::vector<uint8_t>* bytes, const IconImage& icon) {
  const int side = icon.side;
  Put32(bytes, kBitmapHeaderSize);
  Put32(bytes, static_cast<uint32_t>(side));
  Put32(bytes, static_cast<uint32_t>(side * 2));
  Put16(bytes, 1);   // planes
  Put16(bytes, 32);  // bits per pixel
  Put32(bytes, 0);   // uncompressed
  Put32(bytes, static_cast<uint32_t>(BitmapSize(side) - kBitmapHeaderSize));
  for (int unused = 0; unused < 4; ++unused) Put32(bytes, 0);  // resolution, colour table
  for (int y = side - 1; y >= 0; --y) {
    for (int x = 0; x < side; ++x) {
      const uint8_t* pixel = &icon.rgba[(static_cast<size_t>(y) * side + x) * 4];
      bytes->insert(bytes->end(), {pixel[2], pixel[1], pixel[0], pixel[3]});
    }
  }
  for (int y = side - 1; y >= 0; --y) {
    std::vector<uint8_t> row(MaskStride(side), 0);
    for (int x = 0; x < side; ++x) {
      if (icon.rgba[(static_cast<size_t>(y) * side + x) * 4 + 3] == 0) {
        row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
    }
    bytes->insert(bytes->end(), row.begin(), row.end());
  }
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

Status WriteIco(const std::string& path, const std::vector<IconImage>& icons) {
  std::vector<uint8_t> bytes;
  Put16(&bytes, 0);  // reserved
  Put16(&bytes, 1);  // an icon, not a cursor
  Put16(&bytes, static_cast<uint32_t>(icons.size()));
  size_t offset = kIconDirectorySize + kIconEntrySize * icons.size();
  for (const IconImage& icon : icons) {
    bytes.push_back(static_cast<uint8_t>(icon.side));  // width and height, below 256
    bytes.push_back(static_cast<uint8_t>(icon.side));
    bytes.push_back(0);  // no colour table
    bytes.push_back(0);  // reserved
    Put16(&bytes, 1);    // planes
    Put16(&bytes, 32);   // bits per pixel
    Put32(&bytes, static_cast<uint32_t>(BitmapSize(icon.side)));
    Put32(&bytes, static_cast<uint32_t>(offset));
    offset += BitmapSize(icon.side);
  }
  for (const IconImage& icon : icons) PutBitmap(&bytes, icon);
  return WriteBytes(path, bytes);
}

}  // namespace velquor::iconmaker
