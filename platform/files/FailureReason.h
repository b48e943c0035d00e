// Why the file services' last failure on this thread happened: the system's error number behind
// the I/O code an operation returned, or a reason of the services' own where no system call
// failed (a wait for another run that ran out). Each backend remembers it as it returns the
// code; the companion asks for it when it reports the code. The record layer passes codes only
// and never needs it, and the codes and their texts stay as they are.
#pragma once

#include <string>

#include "platform/files/IOCode.h"

namespace tf {

// The failures that the services find themselves, without a system error behind them.
enum class OwnReason {
  AnotherRunHoldsTheDataFile,  // the lock's wait ran out
  NotARegularFile,             // a FIFO, a device, a socket, a pipe, a console
  DataFileReplaced,            // an open bound to the run's file reached another one
  LeaseNotGivenUp,             // an open's wait for another program's lease to break ran out
};

// Remember on this thread that `code` came from the system's error number `systemError`, or from
// `reason`; each gives back `code`, so a backend returns through it.
IOCode RememberSystemError(IOCode code, int systemError) noexcept;
IOCode RememberOwnReason(IOCode code, OwnReason reason) noexcept;

// Why the last failure remembered on this thread gave `code`; empty when the last one remembered
// gave another code (a failure of the record layer's own, such as a short read, has none).
std::string FailureReason(IOCode code);

// The system's text for one of its error numbers, with no final period or line break: the C
// library's on POSIX, the system's message table on Windows. One definition per backend.
std::string SystemErrorText(int systemError);

}  // namespace tf
