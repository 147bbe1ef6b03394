// Packs a payload the intro carries into one zlib stream, which the intro unpacks in memory at
// start with zlib. Zopfli writes the stream: its search for the shortest deflate takes a second
// where zlib's strongest level takes milliseconds, and saves about a twentieth of every payload,
// which the release's size budget needs. The payload is packed in each of its forms
// (src/intro/packed_form.h) and the smallest kept: OUT holds the form's number, one byte, then
// the stream.
//   velquor_pack IN OUT
// A file that cannot be read or written gets one line, "velquor_pack: FILE: what is wrong", and
// exit status 1.
#include <zopfli/zopfli.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/whole_file.h"
#include "intro/packed_form.h"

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
  std::vector<uint8_t> packed;
  for (int form = 0; form < static_cast<int>(velquor::PackedForm::kCount); ++form) {
    std::vector<uint8_t> formed = plain;
    velquor::IntoForm(static_cast<velquor::PackedForm>(form), formed.data(), formed.size());
    ZopfliOptions options;
    ZopfliInitOptions(&options);
    unsigned char* stream = nullptr;
    size_t stream_size = 0;
    ZopfliCompress(&options, ZOPFLI_FORMAT_ZLIB, formed.data(), formed.size(), &stream,
                   &stream_size);
    if (stream == nullptr) return Fail(argv[1], "out of memory");
    if (packed.empty() || stream_size + 1 < packed.size()) {
      packed.assign(1, static_cast<uint8_t>(form));
      packed.insert(packed.end(), stream, stream + stream_size);
    }
    std::free(stream);
  }
  if (!velquor::tools::WriteWholeFile(argv[2], packed)) return Fail(argv[2], std::strerror(errno));
  return 0;
}
