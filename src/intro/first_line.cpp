/*
 * Reads a bounded prefix of a file and cuts it at the first end mark.
 */
#include "intro/first_line.h"

namespace velquor {

Status ReadFirstLine(const std::string& path, size_t limit, std::string* line,
                     system::Services& services) {
  std::string contents;
  std::string reason;
  switch (services.ReadFilePrefix(path, limit, &contents, &reason)) {
    case system::ReadResult::kNotRegularFile:
      *line = kMissingFileLine;
      return Status();
    case system::ReadResult::kFailed:
      return Status::Errorf("Cannot read the scroll text file \"%s\": %s", path.c_str(),
                            reason.c_str());
    case system::ReadResult::kOk:
      break;
  }
  // Without a mark, end is npos and substr keeps everything read; "ab\ncd\r\nef" gives "ab\ncd".
  const size_t end = contents.find_first_of("\r\x1a");
  *line = contents.substr(0, end);
  return Status();
}

}  // namespace velquor
