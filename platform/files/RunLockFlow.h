// The run lock's flow, written once for both backends over a few primitives of each: the one
// open of the data file, the wait for the lock on it (quietly, then with the request's notice;
// a bounded wait tries again, BoundedRetry.h), giving up when the wait runs out, and the length
// once the lock is held; then the release. The file is closed on every path that does not hand it
// to the caller. What the lock promises is described in docs/architecture.md ("The run lock").
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/files/BoundedRetry.h"
#include "platform/files/FailureReason.h"
#include "platform/files/FileServices.h"

namespace tf {

// One try of the run lock, as a backend reports it.
struct LockTry {
  enum class Outcome {
    Held,     // the lock is ours
    Busy,     // another run holds it
    NotKept,  // the system keeps no lock for this file; `reason` says why, in its words
  };
  Outcome outcome = Outcome::Held;
  std::string reason;
};

// What a backend gives the flow:
//   OpenForLock   the lock's one open of `name` (LockRequest::use says how), kept only if it
//                 reaches a regular file: the file, its identity, and whether this open made it
//   TryLock       one try of the lock on `file`, exclusive or shared; with `wait`, one that waits
//                 as long as it takes
//   Length        the file's length
//   Close         closes the file, which releases a lock still held on it; CloseQuietly does so
//                 on a path that has failed already, reporting nothing
//   ReleaseLock   releases a held lock before the close (nothing where the close does it)
//   RemoveMadeFile removes the file the lock's open made (DataFileLock::madeAs), if still its own;
//                 gives why it could not, in the system's words, or nothing when it was removed or
//                 the name no longer reaches that empty file
template <typename Backend>
concept RunLockBackend = requires(Backend backend, const char* name, const LockRequest& request,
                                  const DataFileLock& lock, FileHandle file, FileHandle& opened,
                                  FileIdentity& identity, bool& made, std::int64_t& length,
                                  bool flag) {
  { backend.OpenForLock(name, request, opened, identity, made) } -> std::same_as<IOCode>;
  { backend.TryLock(file, flag, flag) } -> std::same_as<LockTry>;
  { backend.Length(file, length) } -> std::same_as<IOCode>;
  { backend.Close(file) } -> std::same_as<IOCode>;
  backend.CloseQuietly(file);
  { backend.ReleaseLock(lock) } -> std::same_as<IOCode>;
  { backend.RemoveMadeFile(lock) } -> std::same_as<std::string>;
};

// A backend's file in the lock's flow: closed when it goes out of scope, unless handed on.
template <typename Close>
class ScopedLockFile {
 public:
  ScopedLockFile(FileHandle file, Close close) : file_(file), close_(std::move(close)) {}
  ~ScopedLockFile() {
    if (file_ != kNoFile)
      close_(file_);  // nothing was written through it
  }
  ScopedLockFile(const ScopedLockFile&) = delete;
  ScopedLockFile& operator=(const ScopedLockFile&) = delete;

  FileHandle Get() const noexcept { return file_; }
  FileHandle Release() noexcept { return std::exchange(file_, kNoFile); }

 private:
  FileHandle file_;
  Close close_;
};

// `waitFor(milliseconds)` waits on the lock up to that long (or for kWaitForever): quietly at
// first, then, when the wait goes on past the request's quiet while, the request's notice and
// the rest of the wait.
template <typename WaitFor>
LockTry WaitForLockWithNotice(const LockRequest& request, WaitFor waitFor) {
  const std::int32_t wait = request.waitMilliseconds;
  const bool goesOnPastQuiet = wait == kWaitForever || wait > request.quietMilliseconds;
  if (!request.onWaiting || !goesOnPastQuiet)
    return waitFor(wait);
  LockTry quiet = waitFor(request.quietMilliseconds);
  if (quiet.outcome != LockTry::Outcome::Busy)
    return quiet;
  request.onWaiting();
  return waitFor(wait == kWaitForever ? kWaitForever : wait - request.quietMilliseconds);
}

// FileServices::LockDataFile over `backend`'s primitives.
template <RunLockBackend Backend>
IOCode LockDataFileWith(Backend& backend, const char* name, const LockRequest& request,
                        DataFileLock& lock) {
  lock = DataFileLock{};
  FileHandle opened = kNoFile;
  FileIdentity identity;
  bool made = false;
  if (const IOCode code = backend.OpenForLock(name, request, opened, identity, made);
      code != io_code::kNone)
    return code;
  ScopedLockFile file(opened, [&backend](FileHandle handle) { backend.CloseQuietly(handle); });
  // The whole wait, notice and all, is on this one file; whatever the notice raises closes it.
  const bool exclusive = request.use == DataFileUse::Write;
  const LockTry tried = WaitForLockWithNotice(request, [&](std::int32_t milliseconds) {
    if (milliseconds == kWaitForever)
      return backend.TryLock(file.Get(), exclusive, true);
    return RetryWhileBusy(
        milliseconds, [&] { return backend.TryLock(file.Get(), exclusive, false); },
        [](const LockTry& attempt) { return attempt.outcome == LockTry::Outcome::Busy; });
  });
  if (tried.outcome == LockTry::Outcome::Busy)
    return RememberOwnReason(io_code::kSharingViolation, OwnReason::AnotherRunHoldsTheDataFile);
  // The length once no other run of ours changes the file any more: after the wait.
  std::int64_t length = 0;
  if (const IOCode code = backend.Length(file.Get(), length); code != io_code::kNone)
    return code;
  lock.identity = identity;
  lock.length = length;
  // Where the system keeps no locks (a network file system without its lock service) the run
  // goes on unlocked rather than refusing every run there; the caller is told why.
  lock.state = tried.outcome == LockTry::Outcome::Held ? DataFileLock::State::Held
                                                       : DataFileLock::State::NotKept;
  lock.reason = tried.reason;
  if (made)
    lock.madeAs = name;
  lock.file = file.Release();
  return io_code::kNone;
}

// FileServices::UnlockDataFile over `backend`'s primitives: a file the lock made and no create
// took over is removed while the lock still keeps every other run off it, and where that cannot
// be done the lock says why; the close releases what the release left.
template <RunLockBackend Backend>
IOCode UnlockDataFileWith(Backend& backend, DataFileLock& lock) {
  if (lock.state == DataFileLock::State::None)
    return io_code::kNone;
  if (lock.state == DataFileLock::State::Held) {
    if (!lock.madeAs.empty())
      lock.notRemovedBecause = backend.RemoveMadeFile(lock);
    if (const IOCode code = backend.ReleaseLock(lock); code != io_code::kNone) {
      backend.CloseQuietly(lock.file);  // which releases the lock all the same
      return code;
    }
  }
  return backend.Close(lock.file);
}

}  // namespace tf
