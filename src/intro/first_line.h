// Reading the first line of a text file: how the intro takes its scroll text from a file.
#pragma once

#include <cstddef>
#include <string>

#include "base/status.h"
#include "system/services.h"

namespace velquor {

// What the reader gives when the file it was asked for has gone.
inline constexpr const char* kMissingFileLine = "velquor still the number one";

// The characters of the file up to the first carriage return or character 26 (the end-of-file
// mark of old text files), at most `limit` of them; a line feed stays in the line. A path that
// is not (or no longer) a regular file gives kMissingFileLine; a file that cannot be read gives
// an error naming it and the reason.
Status ReadFirstLine(const std::string& path, size_t limit, std::string* line,
                     system::Services& services = system::OperatingSystem());

}  // namespace velquor
