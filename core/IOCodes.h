// I/O codes: the operating system's error numbers (Windows numbering) plus the record layer's
// own 100 to 103, the per-thread pending code, and CheckIO, which raises a pending code.
#pragma once

#include <string>

#include "platform/files/FileServices.h"

namespace tf {

namespace io_code {
inline constexpr IOCode kNone = 0;
inline constexpr IOCode kAccessDenied = 5;       // also WriteRecord on a variable not Open
inline constexpr IOCode kReadBeyondEnd = 100;    // fewer bytes than one record came back
inline constexpr IOCode kDiskFull = 101;         // fewer bytes than one record were written
inline constexpr IOCode kFileNotAssigned = 102;  // open on an Unassigned variable
inline constexpr IOCode kFileNotOpen = 103;      // read, seek or AtEnd on a variable not Open
}  // namespace io_code

// The error text of `code`: the code table's row, or "I/O error <code>".
std::string IOErrorMessage(IOCode code);

// The calling thread's pending code; a failing record operation stores its code here.
IOCode PendingIOCode() noexcept;
void SetPendingIOCode(IOCode code) noexcept;

// Raises EInOutError for a pending code and resets it to 0; does nothing when none is pending.
void CheckIO();

}  // namespace tf
