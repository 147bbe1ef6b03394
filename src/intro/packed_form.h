// The forms a payload's bytes may take before they are packed, each undone after unpacking. The
// packer (tools/pack) packs every form and keeps whichever is smallest:
// - as they are;
// - with x86 call operands written as places in the file (intro/call_operands.h): code;
// - each byte as its difference from the one before: sampled sound, whose neighbouring bytes
//   are alike while the bytes themselves are not (the tracker module packs 1.9 KiB smaller).
#pragma once

#include <cstddef>
#include <cstdint>

#include "intro/call_operands.h"

namespace velquor {

enum class PackedForm : uint8_t { kAsIs, kCallPlaces, kDeltas, kCount };

// The plain bytes into the form.
inline void IntoForm(PackedForm form, uint8_t* bytes, size_t size) {
  if (form == PackedForm::kCallPlaces) RewriteCallOperands(bytes, size, CallOperands::kToPlaces);
  if (form == PackedForm::kDeltas) {
    for (size_t i = size; i > 1; --i) bytes[i - 1] -= bytes[i - 2];
  }
}

// The form's bytes back into the plain ones.
inline void OutOfForm(PackedForm form, uint8_t* bytes, size_t size) {
  if (form == PackedForm::kCallPlaces) RewriteCallOperands(bytes, size, CallOperands::kToDistances);
  if (form == PackedForm::kDeltas) {
    for (size_t i = 1; i < size; ++i) bytes[i] += bytes[i - 1];
  }
}

}  // namespace velquor
