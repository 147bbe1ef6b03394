// The editable sources of the pictures are plain text files a person changes in any editor:
// pixel art, one character per pixel, plus a few keyword lines. This reads such a file into
// its meaningful lines, each with its line number, so that every complaint about the input can
// point at the line to fix. Lines starting with ';' are comments; blank lines are skipped.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace velquor::assetmaker {

// A mistake in a source file. The assetmaker is a host tool and stops at the first one; the
// message already names the file and line.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SourceLine {
  int number = 0;    // 1-based, as an editor shows it
  std::string text;  // without trailing whitespace
};

class SourceText {
 public:
  static SourceText Read(const std::string& path);

  const std::string& path() const { return path_; }
  const std::vector<SourceLine>& lines() const { return lines_; }

  // An InputError about `line` ("file:line: message").
  InputError ErrorAt(const SourceLine& line, const std::string& message) const;
  // An InputError about the file as a whole.
  InputError Error(const std::string& message) const;

 private:
  std::string path_;
  std::vector<SourceLine> lines_;
};

// Splits "word rest" at the first space; `rest` may be empty.
void SplitKeyword(const std::string& text, std::string* word, std::string* rest);

// Parses a whole-number argument in [lowest, highest], or throws naming `what`.
int ParseInteger(const SourceText& source, const SourceLine& line, const std::string& text,
                 int lowest, int highest, const std::string& what);

}  // namespace velquor::assetmaker
