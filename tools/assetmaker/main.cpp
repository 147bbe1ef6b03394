// velquor_assetmaker SOURCE_DIR OUTPUT_DIR
// Turns the editable picture sources (logo.txt, badge.txt, font.txt) into the stored bitmaps
// (logo.bmp, badge.bmp, font.bmp). Nothing is written unless all three sources are valid.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "badge.h"
#include "font_sheet.h"
#include "logo.h"

namespace {

using velquor::assetmaker::IndexedPicture;
using velquor::assetmaker::InputError;
using velquor::assetmaker::SourceText;

struct Product {
  const char* file;
  std::vector<uint8_t> bytes;
};

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what the stream still buffers, so the single check below also sees a late
  // failure. A failed open or write has already set the same error state.
  file.close();
  if (!file) throw InputError(path + ": cannot be written");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SOURCE_DIR OUTPUT_DIR\n", argv[0]);
    // Status 2 means a wrong call; a bad source or a failed write gives 1.
    return 2;
  }
  const std::string sources = argv[1];
  const std::string output = argv[2];
  try {
    // All three pictures are read, drawn and encoded while this array is built, in the order
    // listed, so an InputError from a source leaves before the first WriteFile. Only the first
    // faulty source is reported.
    const Product products[] = {
        {"logo.bmp", EncodeDib(MakeLogo(SourceText::Read(sources + "/logo.txt")))},
        {"badge.bmp", EncodeDib(MakeBadge(SourceText::Read(sources + "/badge.txt")))},
        {"font.bmp", EncodeDib(MakeFontSheet(SourceText::Read(sources + "/font.txt")))},
    };
    for (const Product& product : products) WriteFile(output + "/" + product.file, product.bytes);
  } catch (const InputError& error) {
    std::fprintf(stderr, "velquor_assetmaker: %s\n", error.what());
    return 1;
  }
  return 0;
}
