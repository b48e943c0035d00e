// The I/O code table of texts, the per-thread pending code, and CheckIO, which raises a pending
// code. The codes themselves are named in platform/files/IOCode.h.
#pragma once

#include <string>

#include "platform/files/FileServices.h"

namespace tf {

// The error text of `code`: the code table's row, or "I/O error <code>".
std::string IOErrorMessage(IOCode code);

// Raises EInOutError for `code` (not 0) with its text: how every I/O failure of a run is raised.
[[noreturn]] void RaiseIOError(IOCode code);

namespace detail {
// The calling thread's pending code. Constant-initialised, so reaching it from another file
// needs no call: CheckIO runs after every record operation, and its test stays inline.
extern constinit thread_local IOCode pendingIOCode;
[[noreturn]] void RaisePendingIOCode();
}  // namespace detail

// The calling thread's pending code; a failing record operation stores its code here.
IOCode PendingIOCode() noexcept;
void SetPendingIOCode(IOCode code) noexcept;

// Raises EInOutError for a pending code and resets it to 0; does nothing when none is pending.
inline void CheckIO() {
  if (detail::pendingIOCode != io_code::kNone) [[unlikely]]
    detail::RaisePendingIOCode();
}

}  // namespace tf
