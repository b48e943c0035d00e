// The operating system's file services, reduced to the seven operations that the record file
// needs. core/ reaches the file system only through this interface; each backend (posix/,
// win32/) implements it once and reports failures as I/O codes in the Windows numbering.
#pragma once

#include <cstdint>

#include "platform/files/IOCode.h"

namespace tf {

// An open file as the backend knows it (a descriptor or a handle widened to 64 bits).
using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

// A held run lock of a data file, as the backend knows it (what it locks is the backend's).
using LockHandle = std::intptr_t;
inline constexpr std::int32_t kWaitForever = -1;

// Every operation returns an I/O code (IOCode.h): 0 on success, otherwise the operating
// system's error in the Windows numbering.

enum class Disposition {
  CreateAlways,  // create a missing file, cut an existing one to length 0
  OpenExisting,  // the file must exist; content and length untouched
};

class FileServices {
 public:
  virtual ~FileServices() = default;

  // Opens `name` for reading and writing, shared with other readers and writers; position 0.
  virtual IOCode Open(const char* name, Disposition disposition, FileHandle& file) = 0;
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

  // Takes the advisory lock that keeps two runs of our programs on the data file `name` apart,
  // waiting while another run holds it: up to `waitMilliseconds` (then io_code::kWaitTimeout), or
  // as long as it takes for kWaitForever. It adds no open of the data file and leaves no file
  // beside it, and other programs keep their sharing of the file. Released by UnlockDataFile,
  // and by the system when the process ends.
  virtual IOCode LockDataFile(const char* name, std::int32_t waitMilliseconds,
                              LockHandle& lock) = 0;
  virtual IOCode UnlockDataFile(LockHandle lock) = 0;
};

// The backend of the operating system the program was built for.
FileServices& SystemFileServices();

}  // namespace tf
