// The run lock: what keeps two runs of our programs on one data file from mixing their records,
// taken for a run or a listing through the file services. What it promises (on the data file
// itself, by any name; the waits; failing closed; the identity every later open must reach) is
// described once, in docs/architecture.md, "Two runs on one data file".
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "core/RecordFile.h"
#include "platform/files/FileServices.h"

namespace tf {

// How long the window's run waits for another run on its data file: short, as the window takes
// no input while it waits, and long enough for another run's ordinary end.
inline constexpr std::int32_t kWindowLockWaitMilliseconds = 1000;
// How long a run waits quietly before it says that it is waiting.
inline constexpr std::int32_t kQuietLockWaitMilliseconds = 1000;

struct RunLockOptions {
  // The lock's wait: up to `request.waitMilliseconds` for another run, or kWaitForever; when it
  // runs out the run fails with io_code::kSharingViolation, and every open of the run waits as
  // long at most for another program's lease on the file to break. `request.onWaiting` is
  // called once when the run has waited kQuietLockWaitMilliseconds and waits on; the quiet
  // while and the request's use are RunLock's own.
  LockRequest request{kWindowLockWaitMilliseconds};
  // Called when the system keeps no lock for the data file; the run goes on unlocked, still
  // bound to the file the lock's open reached.
  std::function<void(std::string_view reason)> onUnlocked;
  // Called with the lock once no other run holds the file, before anything is cut: the data
  // file's identity, its length in bytes, and the lock's own descriptor or handle, which the
  // check may read (the services' Seek and Read) to see what the file holds; may raise to stop
  // the run.
  std::function<void(const DataFileLock& dataFile)> checkDataFile;
  // Called when the run failed before its create and the empty data file that the lock's open
  // made could not be removed again: the file is left under `name`, `reason` is the system's.
  // The run's own failure is on its way to the caller meanwhile, so this must not raise.
  std::function<void(std::string_view name, std::string_view reason)> onMadeFileLeft;
};

// Held from before the create to the end of the listing: a second run waits at its start until
// the first has listed its file, so no run ever reads records that another run wrote.
class RunLock {
 public:
  // Takes the lock for the data file bound to `file` (Associate'd, not yet created) and binds
  // every later open of `file` to the locked file and to the options' wait; raises EInOutError
  // when the data file cannot be opened (with that open's code, before anything is checked or
  // cut), when the wait runs out, or when the data file is no regular file.
  RunLock(TRecordFile& file, const RunLockOptions& options, DataFileUse use = DataFileUse::Write);
  ~RunLock();
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

  // The locked file's length in bytes when the lock was taken.
  std::int64_t Length() const noexcept { return lock_.length; }
  // Called once the run's create has succeeded: the file is the run's, and the release leaves
  // it whatever the run does next. Until then a file that the lock's open made is removed again
  // when the lock is released (DataFileLock::madeAs).
  void KeepDataFile() noexcept { lock_.madeAs.clear(); }

 private:
  // Releases the lock, and tells onMadeFileLeft of a made file that could not be removed.
  void Release() noexcept;

  FileServices& services_;
  DataFileLock lock_;
  std::function<void(std::string_view name, std::string_view reason)> onMadeFileLeft_;
};

}  // namespace tf
