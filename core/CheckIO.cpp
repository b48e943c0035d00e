// The I/O code table and CheckIO.
#include "core/CheckIO.h"

#include <array>
#include <string_view>

#include "core/Exception.h"

namespace tf {
namespace {

struct IOCodeRow {
  IOCode code;
  std::string_view text;
};

// Searched in this order; every other code gets the "I/O error %d" form.
constexpr std::array kIOCodeTable{
    IOCodeRow{io_code::kFileNotFound, "File not found"},
    IOCodeRow{io_code::kPathNotFound, "Invalid filename"},
    IOCodeRow{io_code::kTooManyOpenFiles, "Too many open files"},
    IOCodeRow{io_code::kAccessDenied, "File access denied"},
    IOCodeRow{io_code::kShortRead, "Read beyond end of file"},
    IOCodeRow{io_code::kShortWrite, "Disk full"},
    IOCodeRow{io_code::kInvalidNumericInput, "Invalid numeric input"},
};

}  // namespace

namespace detail {

constinit thread_local IOCode pendingIOCode = io_code::kNone;

void RaisePendingIOCode() {
  const IOCode code = pendingIOCode;
  pendingIOCode = io_code::kNone;  // reported once, never again
  RaiseIOError(code);
}

}  // namespace detail

void RaiseIOError(IOCode code) {
  throw EInOutError(IOErrorMessage(code), code);
}

std::string IOErrorMessage(IOCode code) {
  for (const IOCodeRow& row : kIOCodeTable) {
    if (row.code == code)
      return std::string(row.text);
  }
  return "I/O error " + std::to_string(code);
}

IOCode PendingIOCode() noexcept {
  return detail::pendingIOCode;
}

void SetPendingIOCode(IOCode code) noexcept {
  detail::pendingIOCode = code;
}

}  // namespace tf
