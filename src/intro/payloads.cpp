/*
 * Unpacks five payloads in turn, a failed one not stopping the rest.
 */
#include "intro/payloads.h"

namespace velquor {

Status UnpackedPayloads::Unpack(const CarriedPayloads& carried) {
  Status first_error;
  const auto unpack = [&](const CarriedPayload& payload, std::vector<uint8_t>* plain) {
    const Status status = UnpackPayload(payload, plain);
    // Later failures are dropped: if module and badge both fail, the module's error is returned.
    if (!status.ok() && first_error.ok()) first_error = status;
  };
  unpack(carried.library, &library_);
  unpack(carried.module, &module_);
  unpack(carried.logo, &logo_);
  unpack(carried.badge, &badge_);
  unpack(carried.font, &font_);
  return first_error;
}

}  // namespace velquor
