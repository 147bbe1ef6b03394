// Errors travel as values: a step that fails returns a Status carrying the message, and the
// callers pass it up to the form library's catch points (the creation handler and each timer
// tick), which show it in the default error box. The intro is built without C++ exceptions.
#pragma once

#include <string>
#include <utility>

namespace velquor {

class [[nodiscard]] Status {
 public:
  Status() = default;
  static Status Error(std::string message) { return Status(std::move(message)); }
  // printf-style message, for the messages that fill a name or a number into a fixed text.
  static Status Errorf(const char* format, ...) __attribute__((format(printf, 1, 2)));

  bool ok() const { return !failed_; }
  const std::string& message() const { return message_; }

 private:
  explicit Status(std::string message) : failed_(true), message_(std::move(message)) {}
  bool failed_ = false;
  std::string message_;
};

}  // namespace velquor

// Ends the current step with the error of a failed sub-step.
#define VELQUOR_TRY(expression)               \
  do {                                        \
    ::velquor::Status status_ = (expression); \
    if (!status_.ok()) return status_;        \
  } while (false)
