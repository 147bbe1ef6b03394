// Packs a payload the intro carries into one zlib stream, which the intro unpacks in memory at
// start with zlib. Zopfli writes the stream: its search for the shortest deflate takes a second
// where zlib's strongest level takes milliseconds, and saves about a twentieth of every payload,
// which the release's size budget needs.
//   velquor_pack [--code] IN OUT
// --code: IN is x86 code, whose call operands are rewritten first (src/intro/call_operands.h).
// A file that cannot be read or written gets one line, "velquor_pack: FILE: what is wrong", and
// exit status 1.
#include <zopfli/zopfli.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/whole_file.h"
#include "intro/call_operands.h"

namespace {

int Fail(const char* file, const char* reason) {
  std::fprintf(stderr, "velquor_pack: %s: %s\n", file, reason);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool code = argc == 4 && std::strcmp(argv[1], "--code") == 0;
  if (argc != 3 && !code) {
    std::fputs("usage: velquor_pack [--code] IN OUT\n", stderr);
    return 2;
  }
  const char* in = argv[argc - 2];
  const char* out = argv[argc - 1];
  std::vector<uint8_t> plain;
  if (!velquor::tools::ReadWholeFile(in, &plain)) return Fail(in, std::strerror(errno));
  if (code) {
    velquor::RewriteCallOperands(plain.data(), plain.size(), velquor::CallOperands::kToPlaces);
  }
  ZopfliOptions options;
  ZopfliInitOptions(&options);
  unsigned char* stream = nullptr;
  size_t stream_size = 0;
  ZopfliCompress(&options, ZOPFLI_FORMAT_ZLIB, plain.data(), plain.size(), &stream, &stream_size);
  if (stream == nullptr) return Fail(in, "out of memory");
  const std::vector<uint8_t> packed(stream, stream + stream_size);
  std::free(stream);
  if (!velquor::tools::WriteWholeFile(out, packed)) return Fail(out, std::strerror(errno));
  return 0;
}
