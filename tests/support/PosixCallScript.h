// A PosixCalls table for the POSIX file-services backend whose calls follow a script: the next
// calls of a chosen function fail with a chosen errno (EINTR, EACCES, ENOSPC, EIO, ...) or a
// read or write moves fewer bytes; calls past the script are the real ones. The table's
// entries are plain function pointers, so the script they follow is one per process at a time.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <deque>
#include <optional>

#include "platform/files/posix/PosixFileServices.h"

namespace tf::test {

enum class PosixCall {
  Open,
  Read,
  Write,
  Lseek,
  Fstat,
  Stat,
  Readlink,
  Lstat,
  Fcntl,
  LockRange,
  Ioctl,
  Ftruncate,
  Unlink,
  Close
};
inline constexpr std::size_t kPosixCallCount = 14;

class PosixCallScript {
 public:
  PosixCallScript();  // becomes the script that Table()'s calls follow
  ~PosixCallScript();
  PosixCallScript(const PosixCallScript&) = delete;
  PosixCallScript& operator=(const PosixCallScript&) = delete;

  // The next `times` calls of `call` return -1 with errno `error`, without the real call
  // (a close is still made: Linux releases the descriptor even when close fails).
  void Fail(PosixCall call, int error, int times = 1);
  // The next read or write is the real one but moves at most `bytes`.
  void Limit(PosixCall call, std::size_t bytes);

  // Calls made through the table, scripted and real alike.
  int Calls(PosixCall call) const { return calls_[Index(call)]; }
  static posix::PosixCalls Table();

  struct Step {
    int error = 0;                        // not 0: fail with this errno
    std::optional<std::size_t> maxBytes;  // read or write: move at most this many bytes
  };
  // Counts a call and takes its scripted step; no step means the real call.
  static std::optional<Step> Take(PosixCall call);

 private:
  static std::size_t Index(PosixCall call) { return static_cast<std::size_t>(call); }

  std::array<std::deque<Step>, kPosixCallCount> steps_;
  std::array<int, kPosixCallCount> calls_{};
};

}  // namespace tf::test
