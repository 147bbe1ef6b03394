#include "forms/status.h"

#include <cstdarg>

namespace velquor {
namespace {

void AppendUnsigned(std::string& text, unsigned long long value) {
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) text += digits[--count];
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
