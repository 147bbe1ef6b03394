// The library's allocations go straight to malloc. The standard operator new reports failure by
// throwing, and linking it statically would bring the whole C++ unwinder into a DLL that travels
// inside a 128 KiB program; the library asks with std::nothrow wherever it can recover.
#include <cstdlib>
#include <new>

namespace {

void* Allocate(std::size_t size) {
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateOrAbort(std::size_t size) {
  void* memory = Allocate(size);
  // Only allocations that cannot fail gracefully come here; with no exceptions there is no one
  // to tell.
  if (memory == nullptr) std::abort();
  return memory;
}

}  // namespace

void* operator new(std::size_t size) {
  return AllocateOrAbort(size);
}
void* operator new[](std::size_t size) {
  return AllocateOrAbort(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
