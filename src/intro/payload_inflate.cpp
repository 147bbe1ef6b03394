// Payloads carried as zlib streams, decoded by zlib (linked statically into the Windows programs,
// which import system libraries only). zlib's inflateBack decodes a whole stream held in memory;
// unlike inflate it brings no gzip support and no CRC tables along, about 18 KiB less in the
// 32-bit release. It decodes the deflate data only: the stream's two-byte header and its
// Adler-32 trailer are checked here, the checksum computed here too, since zlib's brings its
// combining functions along (1.9 KiB of the release) for what takes a few lines.
#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "intro/packed_form.h"
#include "intro/payloads.h"

namespace velquor {
namespace {

constexpr size_t kHeaderSize = 2;
constexpr size_t kTrailerSize = 4;
constexpr int kWindowBits = 15;

// The header zlib writes: deflate with a window of at most 32 KiB, no preset dictionary, and
// the two bytes a multiple of 31 as a check.
bool IsZlibHeader(const uint8_t* bytes) {
  return (bytes[0] & 0x0F) == Z_DEFLATED && (bytes[0] >> 4) + 8 <= kWindowBits &&
         (bytes[1] & 0x20) == 0 && (bytes[0] << 8 | bytes[1]) % 31 == 0;
}

// Where decoded bytes go: the plain bytes, never past their size.
struct Output {
  std::vector<uint8_t>* plain;
  size_t filled = 0;
  bool overflowed = false;
};

// The whole stream is handed over before decoding starts: asked for more, there is none.
unsigned NoMoreInput(void*, const unsigned char**) {
  return 0;
}

int TakeOutput(void* descriptor, unsigned char* bytes, unsigned count) {
  Output& output = *static_cast<Output*>(descriptor);
  if (count > output.plain->size() - output.filled) {
    output.overflowed = true;
    return 1;
  }
  std::memcpy(output.plain->data() + output.filled, bytes, count);
  output.filled += count;
  return 0;
}

// Two sums modulo the largest prime below 2^16, of the bytes and of the running first sum,
// reduced once a run of 5552 bytes, the longest that cannot carry the second past 32 bits.
uint32_t Adler32Of(const std::vector<uint8_t>& bytes) {
  constexpr uint32_t kModulus = 65521;
  constexpr size_t kRun = 5552;
  uint32_t low = 1;
  uint32_t high = 0;
  for (size_t start = 0; start < bytes.size(); start += kRun) {
    const size_t end = std::min(bytes.size(), start + kRun);
    for (size_t i = start; i < end; ++i) {
      low += bytes[i];
      high += low;
    }
    low %= kModulus;
    high %= kModulus;
  }
  return high << 16 | low;
}

// Decodes the stream into output; null when it gives exactly the plain bytes, else why not.
const char* Decode(const CarriedPayload& carried, Output* output) {
  if (carried.size < kHeaderSize + kTrailerSize || !IsZlibHeader(carried.bytes)) {
    return "it is not a zlib stream";
  }
  if (carried.form >= static_cast<uint8_t>(PackedForm::kCount)) return "its form is unknown";
  std::vector<uint8_t> window(size_t{1} << kWindowBits);
  z_stream stream{};
  if (inflateBackInit(&stream, kWindowBits, window.data()) != Z_OK) return "out of memory";
  stream.next_in = carried.bytes + kHeaderSize;
  stream.avail_in = static_cast<uInt>(carried.size - kHeaderSize);
  const int result = inflateBack(&stream, NoMoreInput, nullptr, TakeOutput, output);
  const char* reason = nullptr;
  if (result == Z_DATA_ERROR) {
    reason = stream.msg != nullptr ? stream.msg : "its data is damaged";
  } else if (result == Z_MEM_ERROR) {
    reason = "out of memory";
  } else if (output->overflowed) {
    reason = "more bytes than it should have";
  } else if (result != Z_STREAM_END || stream.avail_in < kTrailerSize) {
    reason = "its stream is cut short";
  } else if (stream.avail_in > kTrailerSize) {
    reason = "bytes after the end of its stream";
  } else if (output->filled != carried.plain_size) {
    reason = "fewer bytes than it should have";
  } else {
    const uint8_t* trailer = stream.next_in;
    const uint32_t check = uint32_t{trailer[0]} << 24 | uint32_t{trailer[1]} << 16 |
                           uint32_t{trailer[2]} << 8 | trailer[3];
    if (check != Adler32Of(*output->plain)) reason = "its check does not match";
  }
  inflateBackEnd(&stream);
  return reason;
}

}  // namespace

Status UnpackPayload(const CarriedPayload& carried, std::vector<uint8_t>* plain) {
  plain->resize(carried.plain_size);
  Output output{plain};
  const char* reason = Decode(carried, &output);
  if (reason == nullptr) {
    OutOfForm(static_cast<PackedForm>(carried.form), plain->data(), plain->size());
    return Status();
  }
  plain->clear();
  return Status::Errorf("The carried %s does not unpack: %s", carried.name, reason);
}

}  // namespace velquor
