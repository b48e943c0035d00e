// POSIX backend of the file services. Every system call goes through a table of function
// pointers (`PosixCalls`) so tests can replace one call with a failing or short one without
// touching the backend or the core.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>

#include "platform/files/FileServices.h"
#include "platform/files/RunLockFlow.h"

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

// Translates an errno value into the Windows error numbering of the I/O code table.
IOCode WindowsCodeFromErrno(int error);

class PosixFileServices final : public FileServices {
 public:
  explicit PosixFileServices(PosixCalls calls = RealPosixCalls()) : calls_(calls) {}

  IOCode Open(const char* name, Disposition disposition, const OpenBinding& binding,
              FileHandle& file) override;
  IOCode Read(FileHandle file, void* buffer, std::uint32_t size,
              std::uint32_t& transferred) override;
  IOCode Write(FileHandle file, const void* buffer, std::uint32_t size,
               std::uint32_t& transferred) override;
  IOCode Seek(FileHandle file, std::int64_t offset) override;
  IOCode Position(FileHandle file, std::int64_t& offset) override;
  IOCode Length(FileHandle file, std::int64_t& length) override;
  // FIONREAD, which a regular file answers with its length less the position.
  IOCode BytesLeft(FileHandle file, std::int32_t& left) override;
  IOCode Close(FileHandle file) override;
  // An open-file-description lock (F_OFD_SETLK) on the byte at 2^62 of a descriptor of the data
  // file kept open for the run: the byte the Windows backend locks.
  IOCode LockDataFile(const char* name, const LockRequest& request, DataFileLock& lock) override;
  IOCode UnlockDataFile(const DataFileLock& lock) override;

  // The run lock's primitives, for its flow (RunLockFlow.h).
  IOCode OpenForLock(const char* name, const LockRequest& request, FileHandle& file,
                     FileIdentity& identity, bool& made);
  LockTry TryLock(FileHandle file, bool exclusive, bool wait);
  void CloseQuietly(FileHandle file);
  static IOCode ReleaseLock(const DataFileLock& lock);
  void RemoveMadeFile(const DataFileLock& lock);

 private:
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
