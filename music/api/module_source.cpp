#include "module_source.h"

#include <cstdio>
#include <cstdlib>

#include "bassmod.h"

namespace velquor::music {
namespace {

class File {
 public:
  explicit File(const char* path) : file_(std::fopen(path, "rb")) {}
  ~File() {
    if (file_ != nullptr) std::fclose(file_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  std::FILE* get() const { return file_; }

 private:
  std::FILE* file_;
};

// The file's size, or -1 when it cannot be read: a directory opens on POSIX systems and only
// fails at the first read, and a pipe has no size.
long SizeOf(std::FILE* file) {
  if (std::fgetc(file) == EOF && std::ferror(file)) return -1;
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  return std::ftell(file);
}

}  // namespace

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
  File file(path);
  if (file.get() == nullptr) return BASSMOD_ERROR_FILEOPEN;
  const long file_size = SizeOf(file.get());
  if (file_size < 0) return BASSMOD_ERROR_FILEOPEN;
  const uint64_t available = static_cast<uint64_t>(file_size);
  if (offset > available) return BASSMOD_ERROR_PARAMETER;
  const uint64_t wanted = length == 0 ? available - offset : length;
  if (wanted > available - offset) return BASSMOD_ERROR_PARAMETER;
  if (wanted == 0 || wanted > kLargestModule) return BASSMOD_ERROR_FORMAT;
  auto* buffer = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(wanted)));
  if (buffer == nullptr) return BASSMOD_ERROR_MEMORY;
  if (std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) != 0 ||
      std::fread(buffer, 1, static_cast<size_t>(wanted), file.get()) != wanted) {
    std::free(buffer);
    return BASSMOD_ERROR_FILEOPEN;
  }
  std::free(owned_);
  owned_ = buffer;
  data_ = buffer;
  size_ = static_cast<size_t>(wanted);
  return BASSMOD_OK;
}

}  // namespace velquor::music
