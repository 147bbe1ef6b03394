// Payloads carried as they are, where the build does not pack them (see cmake/embed.cmake).
#include "intro/payloads.h"

namespace velquor {

Status UnpackPayload(const CarriedPayload& carried, std::vector<uint8_t>* plain) {
  plain->assign(carried.bytes, carried.bytes + carried.size);
  return Status();
}

}  // namespace velquor
