// The root of the program's errors. Every error is an `Exception` carrying its message text; the
// failure display shows that text. The core's errors and the window layer's build defects both
// derive from it, so one guard handles them all.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace tf {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}

  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

}  // namespace tf
