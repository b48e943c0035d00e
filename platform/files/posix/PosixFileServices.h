// POSIX backend of the file services. Every system call goes through a table of function
// pointers (`PosixCalls`) so tests can replace one call with a failing or short one without
// touching the backend or the core.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>

#include "platform/files/FileServices.h"

namespace tf::posix {

struct PosixCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* buffer, size_t size);
  ssize_t (*write)(int fd, const void* buffer, size_t size);
  off_t (*lseek)(int fd, off_t offset, int whence);
  int (*fstat)(int fd, struct stat* status);
  int (*stat)(const char* path, struct stat* status);
  ssize_t (*readlink)(const char* path, char* buffer, size_t size);
  int (*fcntl)(int fd, int command, int argument);
  int (*flock)(int fd, int operation);
  int (*ftruncate)(int fd, off_t length);
  int (*close)(int fd);
};

// The real calls of the C library.
PosixCalls RealPosixCalls();

// Translates an errno value into the Windows error numbering of the I/O code table.
IOCode WindowsCodeFromErrno(int error);

class PosixFileServices final : public FileServices {
 public:
  explicit PosixFileServices(PosixCalls calls = RealPosixCalls()) : calls_(calls) {}

  IOCode Open(const char* name, Disposition disposition, const FileIdentity* sameAs,
              FileHandle& file) override;
  IOCode Read(FileHandle file, void* buffer, std::uint32_t size,
              std::uint32_t& transferred) override;
  IOCode Write(FileHandle file, const void* buffer, std::uint32_t size,
               std::uint32_t& transferred) override;
  IOCode Seek(FileHandle file, std::int64_t offset) override;
  IOCode Position(FileHandle file, std::int64_t& offset) override;
  IOCode Length(FileHandle file, std::int64_t& length) override;
  IOCode Close(FileHandle file) override;
  // flock on a read-only descriptor of the data file, kept open for the run.
  IOCode LockDataFile(const char* name, const LockRequest& request, DataFileLock& lock) override;
  IOCode UnlockDataFile(const DataFileLock& lock) override;

 private:
  IOCode OpenRegularFile(const char* name, int flags, FileHandle& file, FileIdentity& identity);
  IOCode OpenFailure(const char* name);
  bool FolderIsMissing(const char* name);
  int OpenWithoutBlocking(const char* name, int flags);
  IOCode KeepRegularFile(int fd, FileHandle& file, FileIdentity& identity);
  IOCode RequireRegularFile(int fd, FileIdentity& identity);
  int WaitForLock(int fd, std::int32_t waitMilliseconds);

  PosixCalls calls_;
};

}  // namespace tf::posix
