// libFuzzer target for the bitmap reader: any bytes as a .bmp file. A group's own pictures are
// outside input, so the reader must refuse what does not add up without reading past the data;
// a picture it accepts must have exactly the pixels its size says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "dx/dib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  velquor::dx::Picture picture;
  const velquor::Status status = velquor::dx::ReadDib(data, size, &picture);
  const size_t pixels = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
  if (status.ok() ? picture.pixels.size() != pixels || pixels == 0
                  : !picture.pixels.empty() || status.message().empty()) {
    std::abort();
  }
  return 0;
}
