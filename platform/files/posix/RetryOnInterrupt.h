// EINTR retried in one place for the POSIX backend's calls: a call interrupted by a signal is
// made again, so no caller ever sees EINTR.
#pragma once

#include <cerrno>

namespace tf::posix {

template <typename Call>
auto RetryOnInterrupt(Call call) {
  decltype(call()) result;
  do {
    result = call();
  } while (result == -1 && errno == EINTR);
  return result;
}

}  // namespace tf::posix
