// The backends' bounded waits on the system (another run's lock, another program's lease): where
// the system has no wait with a timeout of its own, the call is tried again every 10 ms until
// the caller's bound has passed, never for the system's own time.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/files/FileServices.h"

namespace tf {

// Makes `attempt()` again every 10 ms while `busy(result)` says the system would have it wait,
// until `waitMilliseconds` have passed, or for kWaitForever; the last attempt's result.
template <typename Attempt, typename Busy>
auto RetryWhileBusy(std::int32_t waitMilliseconds, Attempt attempt, Busy busy) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(waitMilliseconds);
  for (;;) {
    auto result = attempt();
    if (!busy(result))
      return result;
    const Clock::time_point now = Clock::now();
    if (waitMilliseconds != kWaitForever && now >= end)
      return result;
    const Clock::duration pause = std::chrono::milliseconds(10);
    std::this_thread::sleep_for(waitMilliseconds == kWaitForever ? pause
                                                                 : std::min(end - now, pause));
  }
}

}  // namespace tf
