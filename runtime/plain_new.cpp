// Allocation and pure-virtual calls for every binary we ship (the Windows program, the music
// library): straight to malloc and abort. The standard operator new reports failure by throwing,
// and linking it statically brings the C++ unwinder and terminate handler, about 100 KiB, into
// binaries that must fit in a 128 KiB release. Code that can recover asks with std::nothrow;
// anything else ends at once, which is what an exception nobody catches would do too.
#include <cstdlib>
#include <new>

namespace {

void* Allocate(std::size_t size) {
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateOrAbort(std::size_t size) {
  void* memory = Allocate(size);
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

// Called when a pure virtual function is reached during construction or destruction; the
// library's version goes through std::terminate and its verbose handler.
extern "C" void __cxa_pure_virtual() {
  std::abort();
}
