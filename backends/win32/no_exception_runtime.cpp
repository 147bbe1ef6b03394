// The C++ runtime pieces that would otherwise bring the exception machinery into the program
// (operator new is in runtime/plain_new.cpp). Even built without exceptions, the standard
// containers call the library's std::__throw_* helpers, whose library versions throw; linking
// them statically adds the unwinder and the terminate handler, about 100 KiB, to a release that
// must fit in 128 KiB. These versions end the program at once instead, which is what an
// exception nobody catches would do too. Every helper of the library's set is defined here, so
// none of its own is linked (one of them would bring in all of them, and clash with these).
#include <cstdlib>

namespace std {

void __throw_bad_exception() {
  abort();
}
void __throw_bad_alloc() {
  abort();
}
void __throw_bad_array_new_length() {
  abort();
}
void __throw_bad_cast() {
  abort();
}
void __throw_bad_typeid() {
  abort();
}
void __throw_logic_error(const char*) {
  abort();
}
void __throw_domain_error(const char*) {
  abort();
}
void __throw_invalid_argument(const char*) {
  abort();
}
void __throw_length_error(const char*) {
  abort();
}
void __throw_out_of_range(const char*) {
  abort();
}
void __throw_out_of_range_fmt(const char*, ...) {
  abort();
}
void __throw_runtime_error(const char*) {
  abort();
}
void __throw_range_error(const char*) {
  abort();
}
void __throw_overflow_error(const char*) {
  abort();
}
void __throw_underflow_error(const char*) {
  abort();
}

}  // namespace std
