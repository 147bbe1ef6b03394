// Reads the score's text into a Score. The format is documented at the top of
// assets/music/velquor.score. The parser accepts only what the module can hold (ProTracker's
// note range, 31 samples, 64 patterns of 64 rows) and stops at the first mistake with the file
// name and line number, so whoever edits the score sees where to look.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "score.h"

namespace velquor::modmaker {

// A mistake in the score. what() reads "file:line: message".
class ScoreError : public std::runtime_error {
 public:
  ScoreError(const std::string& file_name, int line, const std::string& message)
      : std::runtime_error(file_name + ":" + std::to_string(line) + ": " + message), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// Throws ScoreError on the first mistake.
Score ParseScore(std::string_view text, const std::string& file_name);

}  // namespace velquor::modmaker
