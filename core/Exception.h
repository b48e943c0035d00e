// The core's errors, both `Exception`s: `EInOutError` adds the I/O code, `EConvertError` nothing
// more.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "base/Exception.h"

namespace tf {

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
