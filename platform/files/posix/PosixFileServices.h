// POSIX backend of the file services. Every system call goes through a table of function
// pointers (`PosixCalls`) so tests can replace one call with a failing or short one without
// touching the backend or the core. The operations a run makes per record are defined here,
// so the record layer's direct calls of the system's services (SystemBackend.h) inline them.
#pragma once

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/files/FailureReason.h"
#include "platform/files/FileServices.h"
#include "platform/files/RunLockFlow.h"
#include "platform/files/posix/RetryOnInterrupt.h"

namespace tf::posix {

struct PosixCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* buffer, size_t size);
  ssize_t (*write)(int fd, const void* buffer, size_t size);
  off_t (*lseek)(int fd, off_t offset, int whence);
  int (*fstat)(int fd, struct stat* status);
  int (*stat)(const char* path, struct stat* status);
  ssize_t (*readlink)(const char* path, char* buffer, size_t size);
  int (*lstat)(const char* path, struct stat* status);
  int (*fcntl)(int fd, int command, int argument);
  // fcntl with a byte range: F_OFD_SETLK, F_OFD_SETLKW.
  int (*lockRange)(int fd, int command, struct flock* range);
  int (*ioctl)(int fd, unsigned long request, int* answer);  // the requests that answer an int
  int (*ftruncate)(int fd, off_t length);
  int (*unlink)(const char* path);
  int (*close)(int fd);
};

// The real calls of the C library.
PosixCalls RealPosixCalls();
// ioctl's requests that answer an int, as the table's entry; ioctl itself takes any argument.
inline int RealIoctl(int fd, unsigned long request, int* answer) {
  return ::ioctl(fd, request, answer);
}

// Translates an errno value into the Windows error numbering of the I/O code table.
IOCode WindowsCodeFromErrno(int error);

// A call through the table's entry, made straight to the C library's `Real` when the entry is
// that function: a direct call the compiler can see, where the record layer's calls per record
// would otherwise each go through a pointer.
template <auto Real, typename Entry, typename... Arguments>
auto CallOf(Entry entry, Arguments... arguments) {
  return entry == Real ? Real(arguments...) : entry(arguments...);
}

class PosixFileServices final : public FileServices {
 public:
  explicit PosixFileServices(PosixCalls calls = RealPosixCalls()) : calls_(calls) {}

  IOCode Open(const char* name, Disposition disposition, const OpenBinding& binding,
              FileHandle& file) override;
  IOCode Read(FileHandle file, void* buffer, std::uint32_t size,
              std::uint32_t& transferred) override {
    const ssize_t got = RetryOnInterrupt(
        [&] { return CallOf<::read>(calls_.read, Descriptor(file), buffer, size); });
    if (got == -1)
      return LastError();
    transferred = static_cast<std::uint32_t>(got);
    return io_code::kNone;
  }
  IOCode Write(FileHandle file, const void* buffer, std::uint32_t size,
               std::uint32_t& transferred) override {
    const ssize_t put = RetryOnInterrupt(
        [&] { return CallOf<::write>(calls_.write, Descriptor(file), buffer, size); });
    if (put == -1)
      return LastError();
    transferred = static_cast<std::uint32_t>(put);
    return io_code::kNone;
  }
  IOCode Seek(FileHandle file, std::int64_t offset) override {
    const off_t reached = RetryOnInterrupt(
        [&] { return CallOf<::lseek>(calls_.lseek, Descriptor(file), offset, SEEK_SET); });
    return reached == -1 ? LastError() : io_code::kNone;
  }
  IOCode Position(FileHandle file, std::int64_t& offset) override {
    const off_t current = RetryOnInterrupt(
        [&] { return CallOf<::lseek>(calls_.lseek, Descriptor(file), off_t{0}, SEEK_CUR); });
    if (current == -1)
      return LastError();
    offset = current;
    return io_code::kNone;
  }
  IOCode Length(FileHandle file, std::int64_t& length) override {
    // Left unset: fstat fills it whenever it succeeds, and clearing its 144 bytes at every end
    // test was most of this function's own time.
    struct stat status;  // NOLINT(cppcoreguidelines-pro-type-member-init)
    if (RetryOnInterrupt(
            [&] { return CallOf<::fstat>(calls_.fstat, Descriptor(file), &status); }) == -1)
      return LastError();
    length = status.st_size;
    return io_code::kNone;
  }
  // FIONREAD, which a regular file answers with its length less the position, in an int: on
  // Linux the low 32 bits of the difference, negative past the end. ENOTTY: this file system
  // or system has no such answer for the file.
  IOCode BytesLeft(FileHandle file, std::int32_t& left) override {
    constexpr unsigned long kBytesLeftRequest = FIONREAD;
    int answer = 0;
    if (RetryOnInterrupt([&] {
          return CallOf<RealIoctl>(calls_.ioctl, Descriptor(file), kBytesLeftRequest, &answer);
        }) == -1)
      return errno == ENOTTY ? RememberSystemError(io_code::kNotSupported, ENOTTY) : LastError();
    left = answer;
    return io_code::kNone;
  }
  IOCode Close(FileHandle file) override;
  // An open-file-description lock (F_OFD_SETLK) on the byte at 2^62 of a descriptor of the data
  // file kept open for the run: the byte the Windows backend locks.
  IOCode LockDataFile(const char* name, const LockRequest& request, DataFileLock& lock) override;
  IOCode UnlockDataFile(DataFileLock& lock) override;

  // The run lock's primitives, for its flow (RunLockFlow.h).
  IOCode OpenForLock(const char* name, const LockRequest& request, FileHandle& file,
                     FileIdentity& identity, bool& made);
  LockTry TryLock(FileHandle file, bool exclusive, bool wait);
  void CloseQuietly(FileHandle file);
  static IOCode ReleaseLock(const DataFileLock& lock);
  std::string RemoveMadeFile(const DataFileLock& lock);

 private:
  static int Descriptor(FileHandle file) { return static_cast<int>(file); }
  // The code of the errno the last call left, which is remembered as its reason.
  static IOCode LastError() noexcept {
    const int error = errno;
    return RememberSystemError(WindowsCodeFromErrno(error), error);
  }
  IOCode OpenRegularFile(const char* name, int flags, std::int32_t leaseWaitMilliseconds,
                         FileHandle& file, FileIdentity& identity);
  IOCode OpenFailure(const char* name);
  bool FolderIsMissing(const char* name);
  int OpenWithoutBlocking(const char* name, int& flags, std::int32_t leaseWaitMilliseconds);
  int OpenDescriptorForLock(const char* name, const LockRequest& request, bool& made, int& flags);
  IOCode KeepRegularFile(int fd, int flags, FileHandle& file, FileIdentity& identity);
  IOCode RequireRegularFile(int fd, int flags, FileIdentity& identity);

  PosixCalls calls_;
};

}  // namespace tf::posix
