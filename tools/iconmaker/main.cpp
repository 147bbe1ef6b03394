// velquor_iconmaker LOGO OUTPUT_DIR [NAME]
// Draws the program's icon from the first letter of the logo bitmap LOGO and writes it into
// OUTPUT_DIR as velquor-16.png, velquor-32.png, velquor-48.png (smooth, with an alpha channel)
// and velquor.ico (the three sizes in the letter's own 16 colours).
// NAME (LOGO by default) is how messages call the logo. A logo it cannot use gets one line,
// "velquor: NAME: what is wrong", and exit status 1.
#include <cstdio>
#include <string>
#include <vector>

#include "dx/dib.h"
#include "first_letter.h"
#include "icon_files.h"
#include "icon_image.h"

namespace {

using velquor::Status;
using velquor::iconmaker::IconImage;

constexpr int kSides[] = {16, 32, 48};

Status ReadLogo(const char* path, velquor::dx::Picture* logo) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return Status::Error("cannot be read");
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  const bool read = !std::ferror(file);
  std::fclose(file);
  if (!read) return Status::Error("cannot be read");
  return velquor::dx::ReadDib(bytes.data(), bytes.size(), logo);
}

Status MakeIcons(const char* logo_path, const std::string& output) {
  velquor::dx::Picture logo;
  VELQUOR_TRY(ReadLogo(logo_path, &logo));
  velquor::iconmaker::Letter letter;
  VELQUOR_TRY(FindFirstLetter(logo, &letter));
  std::vector<IconImage> icons;
  for (int side : kSides) {
    icons.push_back(DrawIcon(logo, letter, side));
    VELQUOR_TRY(WritePng(output + "/velquor-" + std::to_string(side) + ".png", icons.back()));
  }
  return WriteIco(output + "/velquor.ico", icons, LetterColours(logo, letter));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: velquor_iconmaker LOGO OUTPUT_DIR [NAME]\n");
    return 2;
  }
  const Status status = MakeIcons(argv[1], argv[2]);
  if (status.ok()) return 0;
  std::fprintf(stderr, "velquor: %s: %s\n", argc == 4 ? argv[3] : argv[1],
               status.message().c_str());
  return 1;
}
