/*
 * Reads a file into trimmed, numbered lines and helps its callers split a line, check a number and
 * build errors that carry the path.
 */
#include "source_text.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace velquor::assetmaker {

SourceText SourceText::Read(const std::string& path) {
  SourceText source;
  source.path_ = path;
  std::ifstream file(path);
  if (!file) throw InputError(path + ": cannot be opened");
  std::string text;
  int number = 0;
  while (std::getline(file, text)) {
    // Counted before blank and comment lines are skipped, so the stored numbers still match the
    // file.
    ++number;
    // Files edited on Windows end their lines with "\r\n"; the '\r' is not a pixel.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
      text.pop_back();
    }
    if (text.empty() || text[0] == ';') continue;
    source.lines_.push_back({number, text});
  }
  // The loop ends the same way at the end of the file and on a read error; only bad() tells them
  // apart.
  if (file.bad()) throw InputError(path + ": read error");
  return source;
}

InputError SourceText::ErrorAt(const SourceLine& line, const std::string& message) const {
  return InputError(path_ + ":" + std::to_string(line.number) + ": " + message);
}

InputError SourceText::Error(const std::string& message) const {
  return InputError(path_ + ": " + message);
}

void SplitKeyword(const std::string& text, std::string* word, std::string* rest) {
  // The text must not end in a space, or the second search finds nothing and substr throws; Read's
  // trimming ensures this for its lines.
  const size_t space = text.find(' ');
  *word = text.substr(0, space);
  *rest = space == std::string::npos ? "" : text.substr(text.find_first_not_of(' ', space));
}

int ParseInteger(const SourceText& source, const SourceLine& line, const std::string& text,
                 int lowest, int highest, const std::string& what) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  // The empty test is needed because strtol turns "" into 0 with *end at the terminator, which
  // would pass wherever 0 is allowed.
  if (text.empty() || *end != '\0' || errno != 0 || value < lowest || value > highest) {
    throw source.ErrorAt(line, what + " must be a whole number from " + std::to_string(lowest) +
                                   " to " + std::to_string(highest) + ", not \"" + text + "\"");
  }
  return static_cast<int>(value);
}

}  // namespace velquor::assetmaker
