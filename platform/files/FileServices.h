// The operating system's file services, reduced to the operations that the record file and the
// transform's run lock need. core/ reaches the file system only through this interface; each
// backend (posix/, win32/) implements it once and reports failures as I/O codes in the Windows
// numbering.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/files/IOCode.h"

namespace tf {

// An open file as the backend knows it (a descriptor or a handle widened to 64 bits).
using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

// What a file is, whatever name or link it was reached by: the device and inode on POSIX, the
// volume serial number and file index on Windows.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool operator==(const FileIdentity&) const = default;
};

// One run's hold on its data file: a descriptor or handle of the file itself, open for the length
// of the run, and the lock on it that keeps other runs of our programs out.
struct DataFileLock {
  enum class State {
    None,     // no file: LockDataFile has not succeeded
    Held,     // the file is open and the lock on it is ours
    NotKept,  // the file is open, but the system keeps no lock for it (`reason` says why)
  };
  State state = State::None;
  bool Held() const noexcept { return state == State::Held; }
  FileHandle file = kNoFile;  // kNoFile in State::None
  FileIdentity identity;      // of `file`
  std::int64_t length = 0;    // of `file` in bytes, measured once the lock is held (or refused)
  std::string reason;         // why it is not held, in the system's words
  // The name by which the lock's open made the file, missing until then; empty when it was
  // there. Until the run's create takes the file over (and clears this), UnlockDataFile removes
  // the file again while that name still reaches it, it is still empty and the lock is held.
  std::string madeAs;
  // Set by UnlockDataFile when that removal could not be made: why, in the system's words. The
  // empty file is then left under `madeAs`.
  std::string notRemovedBecause;
};

inline constexpr std::int32_t kWaitForever = -1;

// The one byte that the run lock covers, on both backends: far past any record (records end
// below 2^35 bytes), so the lock, which Windows enforces on other handles' reads and writes,
// never meets a read or write of records; and the same byte on every system, so a Linux run, a
// run of the Windows build under Wine, other programs' byte-range locks and file servers that
// forward them all meet one lock.
inline constexpr std::int64_t kRunLockOffset = std::int64_t{1} << 62;

// What a run does with its data file: a run writes it, and its lock's open makes a missing one;
// a listing only reads it, makes nothing, and fails as its own open would, with code 2 for a
// missing file.
enum class DataFileUse { Write, Read };

// How LockDataFile takes its lock: how long it waits for another run, what it says once it has
// waited a while, and whether the run writes the file or only lists it.
struct LockRequest {
  // A wait of up to `milliseconds` (or kWaitForever) with no notice, for a run that writes;
  // not explicit, as most callers give nothing but the wait.
  LockRequest(std::int32_t milliseconds = 0) : waitMilliseconds(milliseconds) {}

  // Bounds the wait for another run's lock, and the wait of the lock's open for another
  // program's lease on the file to break.
  std::int32_t waitMilliseconds;
  // Called once, on the waiting thread and with the lock's file still open, when the wait for
  // the lock has lasted quietMilliseconds and goes on; the wait then goes on with the same file.
  // Whatever it raises ends the wait with the file closed.
  std::function<void()> onWaiting;
  std::int32_t quietMilliseconds = 0;
  // A listing's lock (Read) opens the file for reading only and is shared with other listings.
  // A run's (Write) opens it for reading and writing, as its create does, and excludes every
  // other run and listing.
  DataFileUse use = DataFileUse::Write;
};

// What an open of a run must meet once the run holds its lock.
struct OpenBinding {
  // The file the open must reach, or nullptr for whatever file the name names.
  const FileIdentity* sameAs = nullptr;
  // How long the open may wait for another program's lease on the file (a file server's oplock
  // or delegation) to break, or kWaitForever; past it the open fails with kSharingViolation.
  std::int32_t leaseWaitMilliseconds = 0;
};

// Every operation returns an I/O code (IOCode.h): 0 on success, otherwise the operating
// system's error in the Windows numbering.

enum class Disposition {
  CreateAlways,  // create a missing file, cut an existing one to length 0
  OpenExisting,  // the file must exist; content and length untouched
  ReadExisting,  // as OpenExisting, but for reading only: nothing can be written through it
};

// What an open gives when the name reaches anything but a regular file (a FIFO, a device, a
// socket, a pipe, a console): ERROR_ACCESS_DENIED, the code the system itself gives a folder
// (CreateFile's answer, and EISDIR's row), so every data file that is not a file of records is
// refused alike by every backend, with a text of the code table.
inline constexpr IOCode kNotARegularFile = io_code::kAccessDenied;

class FileServices {
 public:
  virtual ~FileServices() = default;

  // Opens `name` for reading and writing (ReadExisting: reading only), shared with other
  // readers and writers; position 0. Anything but a regular file is refused with
  // kNotARegularFile. With `binding.sameAs`, the open must reach that file: any other is closed
  // again untouched and refused with io_code::kSharingViolation. An existing file is cut through
  // the new descriptor or handle after those checks, never by name.
  virtual IOCode Open(const char* name, Disposition disposition, const OpenBinding& binding,
                      FileHandle& file) = 0;
  // One system read or write of up to `size` bytes at the current position; `transferred` is
  // what the system actually moved, which may be less than `size` without an error.
  virtual IOCode Read(FileHandle file, void* buffer, std::uint32_t size,
                      std::uint32_t& transferred) = 0;
  virtual IOCode Write(FileHandle file, const void* buffer, std::uint32_t size,
                       std::uint32_t& transferred) = 0;
  // Moves to a byte offset from the start; offsets past the end are accepted.
  virtual IOCode Seek(FileHandle file, std::int64_t offset) = 0;
  virtual IOCode Position(FileHandle file, std::int64_t& offset) = 0;
  virtual IOCode Length(FileHandle file, std::int64_t& length) = 0;
  // Length less position in one query, where the system answers both at once: negative past
  // the end. Only the low 32 bits are answered, so `left` is exact only while the true figure
  // fits in 32 bits. io_code::kNotSupported where the system has no such query or refuses it
  // for this file; Position and Length then answer instead.
  virtual IOCode BytesLeft(FileHandle file, std::int32_t& left) = 0;
  virtual IOCode Close(FileHandle file) = 0;

  // The run lock (docs/architecture.md, "Two runs on one data file", says what it promises):
  // opens the data file `name` once (see LockRequest::use) and takes the lock on it, waiting up
  // to `request.waitMilliseconds` (then io_code::kSharingViolation) or for kWaitForever. A file
  // that cannot be opened fails with that open's code; anything but a regular file with
  // kNotARegularFile. A system that keeps no locks there is no failure: `lock.state` is NotKept
  // and `lock.reason` says why. `lock.length` is measured after the wait. Released by
  // UnlockDataFile, and by the system when the process ends. Both backends run the flow of
  // RunLockFlow.h.
  virtual IOCode LockDataFile(const char* name, const LockRequest& request, DataFileLock& lock) = 0;
  // Removes a file the lock made and no create took over (DataFileLock::madeAs), releases the
  // lock and closes its file; does nothing for a lock without a file. A removal that cannot be
  // made fails nothing: the lock is released and its file closed all the same, and
  // `lock.notRemovedBecause` says why the file is left. The code is the release's or the close's.
  virtual IOCode UnlockDataFile(DataFileLock& lock) = 0;
};

// The backend of the operating system the program was built for.
FileServices& SystemFileServices();

}  // namespace tf
