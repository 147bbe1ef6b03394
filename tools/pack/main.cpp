// Packs a payload the intro carries into one zlib stream, at zlib's strongest level, which the
// intro unpacks in memory at start:
//   velquor_pack IN OUT
// A file that cannot be read or written gets one line, "velquor_pack: FILE: what is wrong", and
// exit status 1.
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/whole_file.h"

namespace {

int Fail(const char* file, const char* reason) {
  std::fprintf(stderr, "velquor_pack: %s: %s\n", file, reason);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: velquor_pack IN OUT\n", stderr);
    return 2;
  }
  std::vector<uint8_t> plain;
  if (!velquor::tools::ReadWholeFile(argv[1], &plain)) return Fail(argv[1], std::strerror(errno));
  uLongf packed_size = compressBound(plain.size());
  std::vector<uint8_t> packed(packed_size);
  const int result = compress2(packed.data(), &packed_size, plain.data(), plain.size(), 9);
  if (result != Z_OK) return Fail(argv[1], zError(result));
  packed.resize(packed_size);
  if (!velquor::tools::WriteWholeFile(argv[2], packed)) return Fail(argv[2], std::strerror(errno));
  return 0;
}
