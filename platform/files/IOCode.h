// I/O codes: what every file-services operation and record operation answers. 0 is none; the
// operating system's errors are its error numbers in the Windows numbering, named here after
// the system's own names; the record layer adds 100 to 103 of its own.
#pragma once

#include <cstdint>

namespace tf {

using IOCode = std::int32_t;

namespace io_code {

inline constexpr IOCode kNone = 0;

// The operating system's errors that the file services report.
inline constexpr IOCode kFileNotFound = 2;
inline constexpr IOCode kPathNotFound = 3;
inline constexpr IOCode kTooManyOpenFiles = 4;
inline constexpr IOCode kAccessDenied = 5;  // also WriteRecord on a variable not Open
inline constexpr IOCode kInvalidHandle = 6;
inline constexpr IOCode kNotEnoughMemory = 8;
inline constexpr IOCode kNotSameDevice = 17;
inline constexpr IOCode kSharingViolation = 32;  // also: another run kept the data file locked
inline constexpr IOCode kLockViolation = 33;
inline constexpr IOCode kNotSupported = 50;
inline constexpr IOCode kFileExists = 80;
inline constexpr IOCode kInvalidParameter = 87;
inline constexpr IOCode kBrokenPipe = 109;
inline constexpr IOCode kNotEnoughDiskSpace = 112;
inline constexpr IOCode kSeekOnDevice = 132;
inline constexpr IOCode kDirectoryNotEmpty = 145;
inline constexpr IOCode kBusy = 170;
inline constexpr IOCode kFilenameTooLong = 206;  // ERROR_FILENAME_EXCED_RANGE
inline constexpr IOCode kFileTooLarge = 223;
inline constexpr IOCode kArithmeticOverflow = 534;
inline constexpr IOCode kDeviceError = 1117;
inline constexpr IOCode kTimeout = 1460;

// The record layer's own: a transfer that moved fewer bytes than one record although the system
// reported no error, and an operation on a variable in the wrong state.
inline constexpr IOCode kShortRead = 100;
inline constexpr IOCode kShortWrite = 101;
inline constexpr IOCode kFileNotAssigned = 102;  // open on an Unassigned variable
inline constexpr IOCode kFileNotOpen = 103;      // read, seek or AtEnd on a variable not Open

// A code with a text in the code table that no operation of the program produces: the table of
// texts is kept whole, so the code would still be shown by its text if it ever reached CheckIO.
inline constexpr IOCode kInvalidNumericInput = 106;

}  // namespace io_code
}  // namespace tf
