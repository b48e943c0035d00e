// Taking the run lock: a quiet wait, the notice, the rest of the wait; then the caller's check
// of what the data file is.
#include "core/RunLock.h"

#include "core/CheckIO.h"
#include "core/Exception.h"

namespace tf {
namespace {

// As CheckIO raises a pending code, which stays 0 here.
[[noreturn]] void Raise(IOCode code) {
  throw EInOutError(IOErrorMessage(code), code);
}

// A wait with the notice between its quiet first part and the rest.
IOCode TakeLock(FileServices& services, const char* name, const RunLockOptions& options,
                DataFileLock& lock) {
  const std::int32_t wait = options.waitMilliseconds;
  const bool waitsLonger = wait == kWaitForever || wait > kQuietLockWaitMilliseconds;
  if (!options.onWaiting || !waitsLonger)
    return services.LockDataFile(name, wait, lock);
  const IOCode code = services.LockDataFile(name, kQuietLockWaitMilliseconds, lock);
  if (code != io_code::kSharingViolation)
    return code;
  options.onWaiting();
  return services.LockDataFile(
      name, wait == kWaitForever ? kWaitForever : wait - kQuietLockWaitMilliseconds, lock);
}

}  // namespace

RunLock::RunLock(const TRecordFile& file, const RunLockOptions& options)
    : services_(file.Services()) {
  if (const IOCode code = TakeLock(services_, file.Name().c_str(), options, lock_);
      code != io_code::kNone)
    Raise(code);
  if (lock_.file == kNoFile)
    return;  // the create reports why the file cannot be opened
  if (!lock_.held && options.onUnlocked)
    options.onUnlocked(lock_.reason);
  if (options.checkDataFile) {
    try {
      options.checkDataFile(lock_.identity, lock_.length);
    } catch (...) {
      static_cast<void>(services_.UnlockDataFile(lock_));
      throw;
    }
  }
}

// Not reported: the run's work is done or has already failed, and the system releases the lock
// with its descriptor or handle at the latest when the process ends.
RunLock::~RunLock() {
  static_cast<void>(services_.UnlockDataFile(lock_));
}

}  // namespace tf
