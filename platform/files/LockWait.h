// The wait of LockDataFile as both backends make it on their one descriptor or handle of the
// data file: quietly at first, then, when it goes on, the request's notice and the rest of it.
// Written once here; each backend gives only its own wait of a given length.
#pragma once

#include <cstdint>

#include "platform/files/FileServices.h"

namespace tf {

// `waitFor(milliseconds)` waits on the lock up to that long (or for kWaitForever) and gives the
// backend's result, `busy` when the wait ran out with the lock still held by another run.
template <typename WaitFor, typename Result>
Result WaitForLockWithNotice(const LockRequest& request, WaitFor waitFor, Result busy) {
  const std::int32_t wait = request.waitMilliseconds;
  const bool goesOnPastQuiet = wait == kWaitForever || wait > request.quietMilliseconds;
  if (!request.onWaiting || !goesOnPastQuiet)
    return waitFor(wait);
  const Result quiet = waitFor(request.quietMilliseconds);
  if (quiet != busy)
    return quiet;
  request.onWaiting();
  return waitFor(wait == kWaitForever ? kWaitForever : wait - request.quietMilliseconds);
}

}  // namespace tf
