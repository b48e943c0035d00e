// EINTR retried in one place for the POSIX backend's calls: a call interrupted by a signal is
// made again, so no caller ever sees EINTR. Always inlined: the record operations make one call
// each, and an out-of-line loop around it cost more than the rest of their own code.
#pragma once

#include <cerrno>

namespace tf::posix {

template <typename Call>
[[gnu::always_inline]] inline auto RetryOnInterrupt(Call call) {
  decltype(call()) result;
  do {
    result = call();
  } while (result == -1 && errno == EINTR);
  return result;
}

}  // namespace tf::posix
