// Taking the run lock, in one call of the file services that waits, says so after a quiet
// while, and goes on waiting on the same file; then the caller's check of what the data file is.
#include "core/RunLock.h"

#include "core/CheckIO.h"

namespace tf {
RunLock::RunLock(TRecordFile& file, const RunLockOptions& options, DataFileUse use)
    : services_(file.Services()), onMadeFileLeft_(options.onMadeFileLeft) {
  LockRequest request = options.request;
  request.quietMilliseconds = kQuietLockWaitMilliseconds;
  request.use = use;
  if (const IOCode code = services_.LockDataFile(file.Name().c_str(), request, lock_);
      code != io_code::kNone)
    RaiseIOError(code);
  // Every open of the run reaches the locked file, whatever its name is made to name meanwhile.
  file.ExpectFile(lock_.identity, request.waitMilliseconds);
  // The destructor does not run for a constructor that raises: a callback that raises lets the
  // file go here.
  try {
    if (lock_.state == DataFileLock::State::NotKept && options.onUnlocked)
      options.onUnlocked(lock_.reason);
    if (options.checkDataFile)
      options.checkDataFile(lock_);
  } catch (...) {
    Release();
    throw;
  }
}

RunLock::~RunLock() {
  Release();
}

// A release or close that fails is not reported: the run's work is done or has already failed,
// and the system releases the lock with its descriptor or handle at the latest when the process
// ends. A file left behind is the caller's to tell.
void RunLock::Release() noexcept {
  static_cast<void>(services_.UnlockDataFile(lock_));
  if (!lock_.notRemovedBecause.empty() && onMadeFileLeft_)
    onMadeFileLeft_(lock_.madeAs, lock_.notRemovedBecause);
}

}  // namespace tf
