/*
 * Memory input is borrowed, so the caller's block must outlive its use here; file input is copied
 * into a malloc buffer that the destructor frees.
 */
#include "module_source.h"

#include <cstdlib>

#include "bassmod.h"
#include "regular_file.h"

namespace velquor::music {

ModuleSource::~ModuleSource() {
  std::free(owned_);
}

int32_t ModuleSource::FromMemory(const void* memory, uint32_t offset, uint32_t length) {
  if (memory == nullptr || length == 0) return BASSMOD_ERROR_PARAMETER;
  data_ = static_cast<const uint8_t*>(memory) + offset;
  size_ = length;
  return BASSMOD_OK;
}

int32_t ModuleSource::FromFile(const char* path, uint32_t offset, uint32_t length) {
  if (path == nullptr) return BASSMOD_ERROR_PARAMETER;
  RegularFile file(path);
  if (!file.IsOpen()) return BASSMOD_ERROR_FILEOPEN;
  const uint32_t available = file.Size();
  if (offset > available) return BASSMOD_ERROR_PARAMETER;
  const uint32_t wanted = length == 0 ? available - offset : length;
  // Subtracting avoids the 32-bit wrap of offset + length, and the check above keeps the
  // difference from underflowing: offset 40 in a 100-byte file leaves 60.
  if (wanted > available - offset) return BASSMOD_ERROR_PARAMETER;
  if (wanted == 0 || wanted > kLargestModule) return BASSMOD_ERROR_FORMAT;
  auto* buffer = static_cast<uint8_t*>(std::malloc(wanted));
  if (buffer == nullptr) return BASSMOD_ERROR_MEMORY;
  if (!file.Read(offset, buffer, wanted)) {
    std::free(buffer);
    return BASSMOD_ERROR_FILEOPEN;
  }
  // Replaced only after a complete read, so a failed call keeps the earlier bytes.
  std::free(owned_);
  owned_ = buffer;
  data_ = buffer;
  size_ = wanted;
  return BASSMOD_OK;
}

}  // namespace velquor::music
