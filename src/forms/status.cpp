#include "forms/status.h"

#include <cstdarg>
#include <cstdio>

namespace velquor {

Status Status::Errorf(const char* format, ...) {
  char buffer[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  return Status(std::string(buffer));
}

}  // namespace velquor
