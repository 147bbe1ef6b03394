/* Formatted output through the system's own C library (msvcrt.dll) instead of mingw-w64's
   portable printf. The C++ standard headers make every printf-family call go to mingw-w64's
   implementation, which links about 20 KiB of formatting and floating-point conversion code
   into a release that must fit in 128 KiB; msvcrt.dll is on every Windows and already
   imported. The intro formats integers and strings only, which both do alike; msvcrt's
   vsnprintf differs from C99 in what it returns and in not always terminating, so that is
   made good here. This file is C and asks for msvcrt's functions by their plain names. */
#define __USE_MINGW_ANSI_STDIO 0
#include <stdarg.h>
#include <stdio.h>

int __cdecl __mingw_vfprintf(FILE* stream, const char* format, va_list arguments) {
  return vfprintf(stream, format, arguments);
}

/* C99: writes at most size - 1 characters and a terminator, and returns the length the whole
   text would have had. */
int __cdecl __mingw_vsnprintf(char* buffer, size_t size, const char* format, va_list arguments) {
  va_list counted;
  va_copy(counted, arguments);
  int length = _vscprintf(format, counted);
  va_end(counted);
  if (size > 0) {
    _vsnprintf(buffer, size, format, arguments);
    buffer[size - 1] = '\0';
  }
  return length;
}
