// The notice reads "typed-files-cli: PATH: waiting for another run to end", once per wait.
#include "cli/LockWaitNotice.h"

namespace tf::cli {

IOCode LockWaitNotice::LockDataFile(const char* name, std::int32_t waitMilliseconds,
                                    LockHandle& lock) {
  constexpr std::int32_t kQuietWait = 1000;
  if (waitMilliseconds != kWaitForever && waitMilliseconds <= kQuietWait)
    return inner_.LockDataFile(name, waitMilliseconds, lock);
  const IOCode code = inner_.LockDataFile(name, kQuietWait, lock);
  if (code != io_code::kWaitTimeout)
    return code;
  std::fprintf(log_, "typed-files-cli: %s: waiting for another run to end\n", name);
  std::fflush(log_);  // a trace keeps standard error buffered; the notice must show now
  return inner_.LockDataFile(
      name, waitMilliseconds == kWaitForever ? kWaitForever : waitMilliseconds - kQuietWait, lock);
}

}  // namespace tf::cli
