// The bytes the intro carries inside itself, generated at build time from the files the build
// was pointed at: the music library built for this target, the module, and the stored pictures.
// Each is carried packed, one zlib stream (cmake/embed.cmake says where it is not), and unpacked
// in memory at start; the files the music player writes are the plain bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/status.h"
#include "intro/music_player.h"

#define VELQUOR_DECLARE_PAYLOAD(symbol)      \
  extern const unsigned char symbol[];       \
  extern const unsigned symbol##_size;       \
  extern const unsigned symbol##_plain_size; \
  extern const unsigned char symbol##_form;
VELQUOR_DECLARE_PAYLOAD(velquor_library_payload)
VELQUOR_DECLARE_PAYLOAD(velquor_module_payload)
VELQUOR_DECLARE_PAYLOAD(velquor_logo_picture)
VELQUOR_DECLARE_PAYLOAD(velquor_badge_picture)
VELQUOR_DECLARE_PAYLOAD(velquor_font_picture)
#undef VELQUOR_DECLARE_PAYLOAD

namespace velquor {

// One payload as carried: `size` bytes from `bytes`, which unpack to `plain_size` bytes. `name`
// is what an error calls it. `form`: the form the bytes were packed in, which unpacking undoes
// (a PackedForm, intro/packed_form.h).
struct CarriedPayload {
  const char* name = "";
  const uint8_t* bytes = nullptr;
  size_t size = 0;
  size_t plain_size = 0;
  uint8_t form = 0;
};

struct CarriedPayloads {
  CarriedPayload library;
  CarriedPayload module;
  CarriedPayload logo;
  CarriedPayload badge;
  CarriedPayload font;
};

// The payloads this build carries.
inline CarriedPayloads BuiltPayloads() {
#define VELQUOR_PAYLOAD(name, symbol) \
  { name, symbol, symbol##_size, symbol##_plain_size, symbol##_form }
  return {VELQUOR_PAYLOAD("music library", velquor_library_payload),
          VELQUOR_PAYLOAD("module", velquor_module_payload),
          VELQUOR_PAYLOAD("logo", velquor_logo_picture),
          VELQUOR_PAYLOAD("badge", velquor_badge_picture),
          VELQUOR_PAYLOAD("font sheet", velquor_font_picture)};
#undef VELQUOR_PAYLOAD
}

// Unpacks one payload into *plain, which holds exactly its plain bytes on success. Damaged bytes
// (a stream that does not decode, fails its check, or is longer or shorter than the plain size)
// leave *plain empty and are an error that names the payload.
Status UnpackPayload(const CarriedPayload& carried, std::vector<uint8_t>* plain);

// The payloads unpacked, held for as long as the main window uses them.
class UnpackedPayloads {
 public:
  // Unpacks each payload. One that does not unpack stays empty (a picture then does not read,
  // the library does not load) and the error of the first such is returned.
  Status Unpack(const CarriedPayloads& carried);

  ByteSequence Library() const { return Sequence(library_); }
  ByteSequence Module() const { return Sequence(module_); }
  ByteSequence Logo() const { return Sequence(logo_); }
  ByteSequence Badge() const { return Sequence(badge_); }
  ByteSequence Font() const { return Sequence(font_); }

 private:
  static ByteSequence Sequence(const std::vector<uint8_t>& bytes) {
    return {bytes.data(), static_cast<int32_t>(bytes.size()) - 1};
  }

  std::vector<uint8_t> library_;
  std::vector<uint8_t> module_;
  std::vector<uint8_t> logo_;
  std::vector<uint8_t> badge_;
  std::vector<uint8_t> font_;
};

}  // namespace velquor
