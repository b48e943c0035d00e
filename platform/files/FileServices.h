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

// One run's hold on its data file: a descriptor or handle of the file itself, open for reading
// only for the length of the run, and the lock on it that keeps other runs of our programs out.
struct DataFileLock {
  FileHandle file = kNoFile;  // kNoFile: the data file could not be opened at all
  FileIdentity identity;      // of `file`
  std::int64_t length = 0;    // of `file` in bytes, measured once the lock is held (or refused)
  bool held = false;          // false with a file: the system keeps no lock for it
  std::string reason;         // why it is not held, in the system's words
};

inline constexpr std::int32_t kWaitForever = -1;

// How LockDataFile takes its lock: how long it waits for another run, what it says once it has
// waited a while, and whether a missing data file is made.
struct LockRequest {
  // A wait of up to `milliseconds` (or kWaitForever) with no notice, making a missing file;
  // not explicit, as most callers give nothing but the wait.
  LockRequest(std::int32_t milliseconds = 0) : waitMilliseconds(milliseconds) {}

  std::int32_t waitMilliseconds;
  // Called once, on the waiting thread and with the lock's file still open, when the wait has
  // lasted quietMilliseconds and goes on; the wait then goes on with the same file. Whatever it
  // raises ends the wait with the file closed.
  std::function<void()> onWaiting;
  std::int32_t quietMilliseconds = 0;
  // False for a listing, which only reads the file: a missing one is not made, and an open that
  // fails is the lock's failure, with its code (2 for a missing file), not left to the next one.
  bool makesMissingFile = true;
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
  // kNotARegularFile. With `sameAs`, the open must reach that file: any other is closed again
  // untouched and refused with io_code::kSharingViolation, and an existing file is cut only after
  // the check.
  virtual IOCode Open(const char* name, Disposition disposition, const FileIdentity* sameAs,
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
  virtual IOCode Close(FileHandle file) = 0;

  // Opens the data file `name` once, for reading only (created empty when missing and
  // `request.makesMissingFile`, never cut), and takes the advisory lock on it that keeps two
  // runs of our programs on one file apart, by whatever names or links they reach it; runs on
  // other files never wait. Waits while another run holds it: up to
  // `request.waitMilliseconds`, then io_code::kSharingViolation, or as long as it takes for
  // kWaitForever. Anything but a regular file is refused at once with kNotARegularFile,
  // without blocking on it. A file that cannot be opened is no failure when the file may be
  // made: `lock.file` stays kNoFile and the run's own opens report why. A system that keeps no
  // locks there is none either: `lock.held` is false and `lock.reason` says why. `lock.length`
  // is measured after the wait, so no other run of ours is changing it then. Other programs
  // keep their sharing of the file. Released by UnlockDataFile, and by the system when the
  // process ends.
  virtual IOCode LockDataFile(const char* name, const LockRequest& request, DataFileLock& lock) = 0;
  // Releases the lock and closes its file; does nothing for a lock without a file.
  virtual IOCode UnlockDataFile(const DataFileLock& lock) = 0;
};

// The backend of the operating system the program was built for.
FileServices& SystemFileServices();

}  // namespace tf
