#include "base/status.h"

#include <array>
#include <cstdarg>

namespace velquor {
namespace {

// 10^19 down to 1, the place values of a 64-bit number.
constexpr std::array<unsigned long long, 20> PlaceValues() {
  std::array<unsigned long long, 20> values{};
  unsigned long long value = 1;
  for (int i = 19; i >= 0; --i, value *= 10) values[i] = value;
  return values;
}

// Decimal digits by subtracting place values: a 64-bit division would bring the compiler's
// division helpers into the 32-bit program for this alone.
void AppendUnsigned(std::string& text, unsigned long long value) {
  bool started = false;
  for (const unsigned long long place : PlaceValues()) {
    char digit = '0';
    while (value >= place) {
      value -= place;
      ++digit;
    }
    started = started || digit != '0' || place == 1;
    if (started) text += digit;
  }
}

}  // namespace

// The conversions the messages use (%s, %d, %u, %llu and %%), written out here: the C library's
// formatted printing would add 20 KiB to the Windows program.
Status Status::Errorf(const char* format, ...) {
  std::string message;
  va_list arguments;
  va_start(arguments, format);
  for (const char* at = format; *at != '\0'; ++at) {
    if (*at != '%') {
      message += *at;
      continue;
    }
    ++at;
    if (*at == 's') {
      const char* text = va_arg(arguments, const char*);
      message += text != nullptr ? text : "(null)";
    } else if (*at == 'd') {
      const int value = va_arg(arguments, int);
      if (value < 0) message += '-';
      AppendUnsigned(message, value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                        : static_cast<unsigned long long>(value));
    } else if (*at == 'u') {
      AppendUnsigned(message, va_arg(arguments, unsigned));
    } else if (at[0] == 'l' && at[1] == 'l' && at[2] == 'u') {
      AppendUnsigned(message, va_arg(arguments, unsigned long long));
      at += 2;
    } else if (*at == '%') {
      message += '%';
    } else {
      break;  // a conversion the messages never use: end the text rather than misread
    }
  }
  va_end(arguments);
  return Status(std::move(message));
}

}  // namespace velquor
