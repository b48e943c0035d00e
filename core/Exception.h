// The program's errors. Every error is an `Exception` carrying its message text; the failure
// display shows that text. `EInOutError` adds the I/O code, `EConvertError` nothing more.
#pragma once

#include <cstdint>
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

// A failed record operation, raised by CheckIO with the operation's I/O code.
class EInOutError : public Exception {
 public:
  EInOutError(std::string message, std::int32_t code)
      : Exception(std::move(message)), code_(code) {}

  std::int32_t Code() const noexcept { return code_; }

 private:
  std::int32_t code_;
};

// A line that is not a valid number text.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace tf
