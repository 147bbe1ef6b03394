// Packs a payload the intro carries into one zlib stream, which the intro unpacks in memory at
// start with zlib. Zopfli writes the stream: its search for the shortest deflate takes a second
// where zlib's strongest level takes milliseconds, and saves about a twentieth of every payload,
// which the release's size budget needs. Of the payload's forms (src/intro/packed_form.h), the
// one zlib's strongest level packs smallest is packed, as zopfli then packs it smallest too, in
// a third of the time zopfli would take for every form. OUT holds the form's number, one byte,
// then the stream.
//   velquor_pack IN OUT
// A file that cannot be read or written gets one line, "velquor_pack: FILE: what is wrong", and
// exit status 1.
#include <zlib.h>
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
  std::vector<uint8_t> best;
  uLongf best_size = 0;
  uint8_t best_form = 0;
  for (uint8_t form = 0; form < static_cast<uint8_t>(velquor::PackedForm::kCount); ++form) {
    std::vector<uint8_t> formed = plain;
    velquor::IntoForm(static_cast<velquor::PackedForm>(form), formed.data(), formed.size());
    std::vector<uint8_t> trial(compressBound(formed.size()));
    uLongf size = trial.size();
    if (compress2(trial.data(), &size, formed.data(), formed.size(), Z_BEST_COMPRESSION) != Z_OK) {
      return Fail(argv[1], "out of memory");
    }
    if (form == 0 || size < best_size) {
      best = std::move(formed);
      best_size = size;
      best_form = form;
    }
  }
  ZopfliOptions options;
  ZopfliInitOptions(&options);
  unsigned char* stream = nullptr;
  size_t stream_size = 0;
  ZopfliCompress(&options, ZOPFLI_FORMAT_ZLIB, best.data(), best.size(), &stream, &stream_size);
  if (stream == nullptr) return Fail(argv[1], "out of memory");
  std::vector<uint8_t> packed(1, best_form);
  packed.insert(packed.end(), stream, stream + stream_size);
  std::free(stream);
  if (!velquor::tools::WriteWholeFile(argv[2], packed)) return Fail(argv[2], std::strerror(errno));
  return 0;
}
