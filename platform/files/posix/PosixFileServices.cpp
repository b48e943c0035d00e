// POSIX backend of the file services.
//
//   1. errno to Windows numbering: one table, one row per errno.
//   2. Retry wrappers: EINTR is retried by RetryOnInterrupt and nowhere else.
//   3. The operations of FileServices.h: a read, write, seek, end-test query or close is one
//      system call (those a run makes per record are in the header); an open makes up to five
//      (the open, again without O_NOATIME on someone else's file, again without O_NONBLOCK under
//      a lease, the check of what it reached, and the cut of a file that had to be shown the
//      expected one first).
#include "platform/files/posix/PosixFileServices.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <string_view>

#include "platform/files/BoundedRetry.h"
#include "platform/files/FailureReason.h"
#include "platform/files/RunLockFlow.h"
#include "platform/files/posix/Identity.h"
#include "platform/files/posix/RetryOnInterrupt.h"
#include "platform/files/posix/SystemBackend.h"

namespace tf::posix {
namespace {

// ---- 1. errno to the Windows error numbering ------------------------------------------------

struct ErrnoRow {
  int error;
  IOCode code;
};

// The Windows number whose meaning is closest to each errno the file calls can report. The
// I/O code table gives texts to codes 2 to 5; every other number is shown as "I/O error N", just as
// the Windows build shows the same condition.
constexpr std::array kErrnoToWindows{
    ErrnoRow{ENOENT, io_code::kFileNotFound},   // an open tells a missing folder apart (3)
    ErrnoRow{ENOTDIR, io_code::kPathNotFound},  // a directory part is not a directory
    ErrnoRow{ENAMETOOLONG, io_code::kPathNotFound},
    ErrnoRow{ELOOP, io_code::kPathNotFound},  // the path cannot be resolved
    ErrnoRow{EMFILE, io_code::kTooManyOpenFiles},
    ErrnoRow{ENFILE, io_code::kTooManyOpenFiles},  // the system-wide table is full
    ErrnoRow{EACCES, io_code::kAccessDenied},
    ErrnoRow{EPERM, io_code::kAccessDenied},
    ErrnoRow{EROFS, io_code::kAccessDenied},   // Windows refuses a read-only volume so
    ErrnoRow{EISDIR, io_code::kAccessDenied},  // what CreateFile gives for a directory
    ErrnoRow{EBADF, io_code::kInvalidHandle},
    ErrnoRow{ENXIO, io_code::kAccessDenied},  // a socket, or a device without its driver
    ErrnoRow{ENOMEM, io_code::kNotEnoughMemory},
    ErrnoRow{EXDEV, io_code::kNotSameDevice},
    ErrnoRow{ETXTBSY, io_code::kSharingViolation},  // a running program's file
    ErrnoRow{EAGAIN, io_code::kLockViolation},      // a mandatory lock or lease is held
    ErrnoRow{ENOLCK, io_code::kLockViolation},      // the file system keeps no locks
    ErrnoRow{ENOSYS, io_code::kNotSupported},
    ErrnoRow{EOPNOTSUPP, io_code::kNotSupported},
    ErrnoRow{EEXIST, io_code::kFileExists},
    ErrnoRow{EINVAL, io_code::kInvalidParameter},
    ErrnoRow{EPIPE, io_code::kBrokenPipe},
    ErrnoRow{ENOSPC, io_code::kNotEnoughDiskSpace},
    ErrnoRow{EDQUOT, io_code::kNotEnoughDiskSpace},  // the user's quota is used up
    ErrnoRow{ESPIPE, io_code::kSeekOnDevice},
    ErrnoRow{ENOTEMPTY, io_code::kDirectoryNotEmpty},
    ErrnoRow{EBUSY, io_code::kBusy},
    ErrnoRow{EFBIG, io_code::kFileTooLarge},  // past the process's file-size limit
    ErrnoRow{EOVERFLOW, io_code::kArithmeticOverflow},
    ErrnoRow{EIO, io_code::kDeviceError},
    ErrnoRow{ETIMEDOUT, io_code::kTimeout},
};

// Windows reserves bit 29 of an error number for application-defined codes, so an errno
// without a row keeps its own value there and never collides with a real Windows number.
constexpr IOCode kUnmappedErrnoBit = 0x20000000;

// ---- 2. Retry wrappers (RetryOnInterrupt.h); the last call's error is LastError (header) ----

// RetryWhileBusy (BoundedRetry.h) for a call that returns -1 with errno on failure, busy while
// it fails with EWOULDBLOCK: the result of the last try, with its errno.
template <typename Attempt>
int RetryWhileWouldBlock(std::int32_t waitMilliseconds, Attempt attempt) {
  int error = 0;
  const int result = RetryWhileBusy(
      waitMilliseconds,
      [&] {
        const int tried = attempt();
        error = errno;
        return tried;
      },
      [&](int tried) { return tried == -1 && error == EWOULDBLOCK; });
  errno = error;
  return result;
}

}  // namespace

IOCode WindowsCodeFromErrno(int error) {
  for (const ErrnoRow& row : kErrnoToWindows) {
    if (row.error == error)
      return row.code;
  }
  return kUnmappedErrnoBit | error;
}

PosixCalls RealPosixCalls() {
  return PosixCalls{
      .open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
      .read = ::read,
      .write = ::write,
      .lseek = ::lseek,
      .fstat = ::fstat,
      .stat = ::stat,
      .readlink = ::readlink,
      .lstat = ::lstat,
      .fcntl = [](int fd, int command, int argument) { return ::fcntl(fd, command, argument); },
      .lockRange = [](int fd, int command,
                      struct flock* range) { return ::fcntl(fd, command, range); },
      .ioctl = RealIoctl,
      .ftruncate = ::ftruncate,
      .unlink = ::unlink,
      .close = ::close,
  };
}

// ---- 3. The operations ----------------------------------------------------------------------

IOCode PosixFileServices::Open(const char* name, Disposition disposition,
                               const OpenBinding& binding, FileHandle& file) {
  const bool create = disposition == Disposition::CreateAlways;
  int flags = disposition == Disposition::ReadExisting ? O_RDONLY : O_RDWR;
  // Never O_TRUNC: the file is cut through the descriptor, once it is shown to be the one
  // expected.
  if (create)
    flags |= O_CREAT;
  FileIdentity reached;
  if (const IOCode code =
          OpenRegularFile(name, flags, binding.leaseWaitMilliseconds, file, reached);
      code != io_code::kNone) {
    return code;
  }
  IOCode code = io_code::kNone;
  if (binding.sameAs != nullptr && !(reached == *binding.sameAs))
    code = RememberOwnReason(io_code::kSharingViolation, OwnReason::DataFileReplaced);
  else if (create && RetryOnInterrupt([&] { return calls_.ftruncate(Descriptor(file), 0); }) == -1)
    code = LastError();
  if (code != io_code::kNone) {
    static_cast<void>(calls_.close(Descriptor(file)));  // nothing was read or written through it
    file = kNoFile;
  }
  return code;
}

IOCode PosixFileServices::OpenRegularFile(const char* name, int flags,
                                          std::int32_t leaseWaitMilliseconds, FileHandle& file,
                                          FileIdentity& identity) {
  const int fd = OpenWithoutBlocking(name, flags, leaseWaitMilliseconds);
  if (fd == -1)
    return OpenFailure(name);
  return KeepRegularFile(fd, flags, file, identity);
}

// The code of an open that failed with the errno it left. ENOENT only says that some part of
// the name is missing; Windows tells a missing folder (3, "path not found") from a missing file
// in a folder that is there (2), so the name's folder is looked at to tell them apart alike.
// EWOULDBLOCK is a lease that was not given up within the open's wait: the code of a file that
// another program holds, as when another run holds the lock past the wait.
IOCode PosixFileServices::OpenFailure(const char* name) {
  const int error = errno;
  if (error == EWOULDBLOCK)
    return RememberOwnReason(io_code::kSharingViolation, OwnReason::LeaseNotGivenUp);
  if (error != ENOENT)
    return RememberSystemError(WindowsCodeFromErrno(error), error);
  return RememberSystemError(
      FolderIsMissing(name) ? io_code::kPathNotFound : io_code::kFileNotFound, error);
}

namespace {

// The name up to its last "/" (the working directory for a bare name).
std::string FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string(".")
         : slash == 0                    ? std::string("/")
                                         : std::string(path.substr(0, slash));
}

// How many symbolic links the name's resolution may follow before ELOOP: Linux's own bound.
constexpr int kMostLinksFollowed = 40;

}  // namespace

// A folder that was removed while it is still a working directory is there for stat, but with
// no link left it can gain no entry: it is missing too. Any other failure to look (a folder
// above that may not be searched) leaves the file as the missing part, as the open reported it.
// Where the folder is there and the name is a symbolic link, the missing part is past the link:
// the same look is taken at its target's folder (relative to the link's own), link after link.
bool PosixFileServices::FolderIsMissing(const char* name) {
  std::string path(name);
  for (int followed = 0;; ++followed) {
    const std::string folder = FolderOf(path);
    struct stat status {};
    if (RetryOnInterrupt([&] { return calls_.stat(folder.c_str(), &status); }) == -1)
      return errno == ENOENT || errno == ENOTDIR;
    if (status.st_nlink == 0)
      return true;
    std::array<char, 4096> target{};  // PATH_MAX; a longer target is left unfollowed
    const ssize_t length = RetryOnInterrupt(
        [&] { return calls_.readlink(path.c_str(), target.data(), target.size()); });
    if (length <= 0 || static_cast<std::size_t>(length) == target.size() ||
        followed == kMostLinksFollowed)
      return false;  // not a link (EINVAL), or no more to follow: the file itself is missing
    const std::string_view reached(target.data(), static_cast<std::size_t>(length));
    path = reached.front() == '/' ? std::string(reached) : folder + "/" + std::string(reached);
  }
}

// O_NONBLOCK so that reaching a FIFO or a device can never block the open itself (a FIFO
// without a writer, a line that waits for its carrier); KeepRegularFile clears it again for
// the regular file that is the only thing kept. A lease (a file server's oplock or delegation,
// another program's F_SETLEASE) makes such an open fail with EWOULDBLOCK and starts the lease's
// break; the open is tried again until the lease is given up or `leaseWaitMilliseconds` have
// passed, so the wait is the run's own, never the kernel's lease-break time (45 s by default)
// that a blocking open would wait.
//
// O_NOATIME where the process may ask for it (it owns the file, or may act as its owner), so
// that no read of a record makes the system update the file's access time; without it (EPERM)
// on a file of someone else's. `flags` gets what the open kept, for KeepRegularFile.
int PosixFileServices::OpenWithoutBlocking(const char* name, int& flags,
                                           std::int32_t leaseWaitMilliseconds) {
  flags |= O_CLOEXEC | O_NOATIME;
  // 0666 less the umask is what an ordinary new file gets, like FILE_ATTRIBUTE_NORMAL.
  const auto open = [&] {
    return RetryWhileWouldBlock(leaseWaitMilliseconds, [&] {
      return RetryOnInterrupt([&] { return calls_.open(name, flags | O_NONBLOCK, 0666); });
    });
  };
  int fd = open();
  if (fd == -1 && errno == EPERM) {
    flags &= ~O_NOATIME;
    fd = open();
  }
  return fd;
}

// The lock's open. A run's is for reading and writing, as its create's, so a file that the run
// could not write fails here with the create's code before anything is checked or cut; a
// missing file is made with O_EXCL, so that `made` says whether this open made it. Through a
// dangling symbolic link O_EXCL refuses, and the link's target is made as the create would make
// it, not counted as made. A listing's is for reading only and makes nothing. `flags` gets what
// the open that succeeded kept.
int PosixFileServices::OpenDescriptorForLock(const char* name, const LockRequest& request,
                                             bool& made, int& flags) {
  made = false;
  const std::int32_t wait = request.waitMilliseconds;
  const auto open = [&](int asked) {
    flags = asked;
    return OpenWithoutBlocking(name, flags, wait);
  };
  if (request.use == DataFileUse::Read)
    return open(O_RDONLY);
  int fd = open(O_RDWR);
  if (fd != -1 || errno != ENOENT)
    return fd;
  fd = open(O_RDWR | O_CREAT | O_EXCL);
  if (fd != -1) {
    made = true;
    return fd;
  }
  if (errno != EEXIST)
    return fd;
  return open(O_RDWR | O_CREAT);
}

// Keeps `fd`, opened with `flags`, as `file` if it is a regular file; otherwise closes it again.
IOCode PosixFileServices::KeepRegularFile(int fd, int flags, FileHandle& file,
                                          FileIdentity& identity) {
  if (const IOCode code = RequireRegularFile(fd, flags, identity); code != io_code::kNone) {
    static_cast<void>(calls_.close(fd));  // nothing was read or written through it
    return code;
  }
  file = fd;
  return io_code::kNone;
}

// A FIFO would block the first read past the records for good, a device such as /dev/zero
// would read as endless records or none, so only a regular file is kept.
IOCode PosixFileServices::RequireRegularFile(int fd, int flags, FileIdentity& identity) {
  struct stat status {};
  if (RetryOnInterrupt([&] { return calls_.fstat(fd, &status); }) == -1)
    return LastError();
  if (!S_ISREG(status.st_mode))
    return RememberOwnReason(kNotARegularFile, OwnReason::NotARegularFile);
  identity = IdentityOf(status);
  // F_SETFL sets O_NOATIME too: keeping it as the open got it clears O_NONBLOCK alone, as
  // every other status flag was left clear by the open.
  const int kept = flags & O_NOATIME;
  if (RetryOnInterrupt([&] { return calls_.fcntl(fd, F_SETFL, kept); }) == -1)
    return LastError();
  return io_code::kNone;
}

// Read, Write, Seek, Position, Length and BytesLeft are in the header, for the record layer's
// direct calls.

IOCode PosixFileServices::Close(FileHandle file) {
  // Not retried: on Linux the descriptor is released even when close reports EINTR, and a
  // second close could hit a descriptor that another open has reused meanwhile.
  if (calls_.close(Descriptor(file)) == -1 && errno != EINTR)
    return LastError();
  return io_code::kNone;
}

IOCode PosixFileServices::LockDataFile(const char* name, const LockRequest& request,
                                       DataFileLock& lock) {
  return LockDataFileWith(*this, name, request, lock);
}

IOCode PosixFileServices::OpenForLock(const char* name, const LockRequest& request,
                                      FileHandle& file, FileIdentity& identity, bool& made) {
  int flags = 0;
  const int opened = OpenDescriptorForLock(name, request, made, flags);
  if (opened == -1)
    return OpenFailure(name);
  return KeepRegularFile(opened, flags, file, identity);
}

// An open file description's lock: it goes with this descriptor alone (the run's own opens and
// closes of the file leave it alone, unlike a process's record lock), every description of the
// same file meets it, by whatever link or name it was opened, and so do other processes' fcntl
// and lockf locks on the byte.
LockTry PosixFileServices::TryLock(FileHandle file, bool exclusive, bool wait) {
  struct flock range {};
  range.l_type = static_cast<short>(exclusive ? F_WRLCK : F_RDLCK);
  range.l_whence = SEEK_SET;
  range.l_start = kRunLockOffset;
  range.l_len = 1;  // l_pid stays 0, as an open file description's lock requires
  const int command = wait ? F_OFD_SETLKW : F_OFD_SETLK;
  if (RetryOnInterrupt([&] { return calls_.lockRange(Descriptor(file), command, &range); }) == 0)
    return {};
  // EACCES is the other answer POSIX allows for a held lock. Any other failure (ENOLCK: a
  // network file system without its lock service) is a system that keeps no lock there.
  if (errno == EWOULDBLOCK || errno == EACCES)
    return {LockTry::Outcome::Busy, {}};
  return {LockTry::Outcome::NotKept, SystemErrorText(errno)};
}

void PosixFileServices::CloseQuietly(FileHandle file) {
  static_cast<void>(calls_.close(Descriptor(file)));
}

// Closing the file's only descriptor of this open releases its lock.
IOCode PosixFileServices::ReleaseLock(const DataFileLock& /*lock*/) {
  return io_code::kNone;
}

// While the lock still keeps every other run off the file: removes it only if `madeAs` still
// names this file itself (not a link to it) and it is still empty. POSIX removes only by name,
// so another program that renames a file onto that name between the look and the unlink would
// lose the name instead; the look is as late as it can be. A name that no longer reaches a file
// (ENOENT, ENOTDIR) has nothing of ours to remove; any other failure leaves the file, and says
// why.
std::string PosixFileServices::RemoveMadeFile(const DataFileLock& lock) {
  const auto reachesNothing = [] { return errno == ENOENT || errno == ENOTDIR; };
  struct stat named {};
  if (RetryOnInterrupt([&] { return calls_.lstat(lock.madeAs.c_str(), &named); }) == -1)
    return reachesNothing() ? std::string() : SystemErrorText(errno);
  if (!S_ISREG(named.st_mode) || !(IdentityOf(named) == lock.identity) || named.st_size != 0)
    return {};
  if (RetryOnInterrupt([&] { return calls_.unlink(lock.madeAs.c_str()); }) == -1 &&
      !reachesNothing())
    return SystemErrorText(errno);
  return {};
}

IOCode PosixFileServices::UnlockDataFile(DataFileLock& lock) {
  return UnlockDataFileWith(*this, lock);
}

}  // namespace tf::posix

namespace tf {

SystemBackend& SystemBackendServices() {
  static posix::PosixFileServices services;
  return services;
}

FileServices& SystemFileServices() {
  return SystemBackendServices();
}

}  // namespace tf
