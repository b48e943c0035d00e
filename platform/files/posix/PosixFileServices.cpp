// POSIX backend of the file services.
//
//   1. errno to Windows numbering: one table, one row per errno.
//   2. Retry wrappers: EINTR is retried by RetryOnInterrupt and nowhere else.
//   3. The operations of FileServices.h: a read, write, seek or close is one system call; an
//      open makes up to four (the open, again without O_NONBLOCK under a lease, the check of
//      what it reached, and the cut of a file that had to be shown the expected one first).
#include "platform/files/posix/PosixFileServices.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

#include "platform/files/FailureReason.h"
#include "platform/files/LockWait.h"
#include "platform/files/posix/Identity.h"
#include "platform/files/posix/RetryOnInterrupt.h"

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

// ---- 2. Retry wrappers (RetryOnInterrupt.h) and the last call's error ----------------------

// The code of the errno the last call left, which is remembered as its reason.
IOCode LastError() {
  const int error = errno;
  return RememberSystemError(WindowsCodeFromErrno(error), error);
}

int Descriptor(FileHandle file) {
  return static_cast<int>(file);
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
      .fcntl = [](int fd, int command, int argument) { return ::fcntl(fd, command, argument); },
      .flock = ::flock,
      .ftruncate = ::ftruncate,
      .close = ::close,
  };
}

// ---- 3. The operations ----------------------------------------------------------------------

IOCode PosixFileServices::Open(const char* name, Disposition disposition,
                               const FileIdentity* sameAs, FileHandle& file) {
  const bool create = disposition == Disposition::CreateAlways;
  int flags = disposition == Disposition::ReadExisting ? O_RDONLY : O_RDWR;
  if (create)
    flags |= O_CREAT;
  // Cut in the open itself, unless the file must first be shown to be the one expected.
  if (create && sameAs == nullptr)
    flags |= O_TRUNC;
  FileIdentity reached;
  if (const IOCode code = OpenRegularFile(name, flags, file, reached); code != io_code::kNone)
    return code;
  if (sameAs == nullptr)
    return io_code::kNone;
  IOCode code = io_code::kNone;
  if (!(reached == *sameAs))
    code = RememberOwnReason(io_code::kSharingViolation, OwnReason::DataFileReplaced);
  else if (create && RetryOnInterrupt([&] { return calls_.ftruncate(Descriptor(file), 0); }) == -1)
    code = LastError();
  if (code != io_code::kNone) {
    static_cast<void>(calls_.close(Descriptor(file)));  // nothing was read or written through it
    file = kNoFile;
  }
  return code;
}

IOCode PosixFileServices::OpenRegularFile(const char* name, int flags, FileHandle& file,
                                          FileIdentity& identity) {
  const int fd = OpenWithoutBlocking(name, flags);
  if (fd == -1)
    return OpenFailure(name);
  return KeepRegularFile(fd, file, identity);
}

// The code of an open that failed with the errno it left. ENOENT only says that some part of
// the name is missing; Windows tells a missing folder (3, "path not found") from a missing file
// in a folder that is there (2), so the name's folder is looked at to tell them apart alike.
IOCode PosixFileServices::OpenFailure(const char* name) {
  const int error = errno;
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
// the regular file that is the only thing kept. A lease (a file server's oplock or delegation)
// makes such an open fail with EWOULDBLOCK instead of waiting for the lease's break; only a
// regular file carries one, so that open is made again as a blocking one, which waits for the
// break as any other program's open does.
int PosixFileServices::OpenWithoutBlocking(const char* name, int flags) {
  flags |= O_CLOEXEC;
  // 0666 less the umask is what an ordinary new file gets, like FILE_ATTRIBUTE_NORMAL.
  const int fd = RetryOnInterrupt([&] { return calls_.open(name, flags | O_NONBLOCK, 0666); });
  if (fd == -1 && errno == EWOULDBLOCK)
    return RetryOnInterrupt([&] { return calls_.open(name, flags, 0666); });
  return fd;
}

// Keeps `fd` as `file` if it is a regular file; otherwise closes it again.
IOCode PosixFileServices::KeepRegularFile(int fd, FileHandle& file, FileIdentity& identity) {
  if (const IOCode code = RequireRegularFile(fd, identity); code != io_code::kNone) {
    static_cast<void>(calls_.close(fd));  // nothing was read or written through it
    return code;
  }
  file = fd;
  return io_code::kNone;
}

// A FIFO would block the first read past the records for good, a device such as /dev/zero
// would read as endless records or none, so only a regular file is kept.
IOCode PosixFileServices::RequireRegularFile(int fd, FileIdentity& identity) {
  struct stat status {};
  if (RetryOnInterrupt([&] { return calls_.fstat(fd, &status); }) == -1)
    return LastError();
  if (!S_ISREG(status.st_mode))
    return RememberOwnReason(kNotARegularFile, OwnReason::NotARegularFile);
  identity = IdentityOf(status);
  // Every other status flag was left clear by the open, so 0 clears O_NONBLOCK alone.
  if (RetryOnInterrupt([&] { return calls_.fcntl(fd, F_SETFL, 0); }) == -1)
    return LastError();
  return io_code::kNone;
}

IOCode PosixFileServices::Read(FileHandle file, void* buffer, std::uint32_t size,
                               std::uint32_t& transferred) {
  const ssize_t got = RetryOnInterrupt([&] { return calls_.read(Descriptor(file), buffer, size); });
  if (got == -1)
    return LastError();
  transferred = static_cast<std::uint32_t>(got);
  return io_code::kNone;
}

IOCode PosixFileServices::Write(FileHandle file, const void* buffer, std::uint32_t size,
                                std::uint32_t& transferred) {
  const ssize_t put =
      RetryOnInterrupt([&] { return calls_.write(Descriptor(file), buffer, size); });
  if (put == -1)
    return LastError();
  transferred = static_cast<std::uint32_t>(put);
  return io_code::kNone;
}

IOCode PosixFileServices::Seek(FileHandle file, std::int64_t offset) {
  const off_t reached =
      RetryOnInterrupt([&] { return calls_.lseek(Descriptor(file), offset, SEEK_SET); });
  if (reached == -1)
    return LastError();
  return io_code::kNone;
}

IOCode PosixFileServices::Position(FileHandle file, std::int64_t& offset) {
  const off_t current =
      RetryOnInterrupt([&] { return calls_.lseek(Descriptor(file), 0, SEEK_CUR); });
  if (current == -1)
    return LastError();
  offset = current;
  return io_code::kNone;
}

IOCode PosixFileServices::Length(FileHandle file, std::int64_t& length) {
  // Left unset: fstat fills it whenever it succeeds, and clearing its 144 bytes at every end
  // test was most of this function's own time.
  struct stat status;  // NOLINT(cppcoreguidelines-pro-type-member-init)
  if (RetryOnInterrupt([&] { return calls_.fstat(Descriptor(file), &status); }) == -1) {
    return LastError();
  }
  length = status.st_size;
  return io_code::kNone;
}

IOCode PosixFileServices::Close(FileHandle file) {
  // Not retried: on Linux the descriptor is released even when close reports EINTR, and a
  // second close could hit a descriptor that another open has reused meanwhile.
  if (calls_.close(Descriptor(file)) == -1 && errno != EINTR)
    return LastError();
  return io_code::kNone;
}

IOCode PosixFileServices::LockDataFile(const char* name, const LockRequest& request,
                                       DataFileLock& lock) {
  lock = DataFileLock{};
  // Read-only and without O_TRUNC: the lock's open changes nothing of the file, and a file
  // that can be read but not written still gets its lock and is refused by the create with
  // the create's own code. The run's own opens report a file that cannot be opened at all; a
  // listing's only open of the file before its lock is this one, so it reports it here.
  const int opened =
      OpenWithoutBlocking(name, request.makesMissingFile ? O_RDONLY | O_CREAT : O_RDONLY);
  if (opened == -1)
    return request.makesMissingFile ? io_code::kNone : OpenFailure(name);
  FileHandle file = kNoFile;
  FileIdentity identity;
  if (const IOCode code = KeepRegularFile(opened, file, identity); code != io_code::kNone)
    return code;
  // flock, not a record lock: it needs no write access, it goes with this descriptor alone (the
  // run's own opens and closes of the file leave it alone), and every descriptor of the same
  // file meets it, by whatever link or name it was opened. The whole wait, notice and all, is
  // on this one descriptor.
  const int fd = Descriptor(file);
  int failure = 0;
  try {
    failure = WaitForLockWithNotice(
        request, [&](std::int32_t milliseconds) { return WaitForLock(fd, milliseconds); },
        EWOULDBLOCK);
  } catch (...) {  // from the notice
    static_cast<void>(calls_.close(fd));
    throw;
  }
  if (failure == EWOULDBLOCK) {
    static_cast<void>(calls_.close(fd));
    return RememberOwnReason(io_code::kSharingViolation, OwnReason::AnotherRunHoldsTheDataFile);
  }
  // The length once no other run of ours changes the file any more: after the wait.
  std::int64_t length = 0;
  if (const IOCode code = Length(file, length); code != 0) {
    static_cast<void>(calls_.close(fd));
    return code;
  }
  lock.file = file;
  lock.identity = identity;
  lock.length = length;
  lock.held = failure == 0;
  // Any other failure (ENOLCK: a network file system without its lock service) takes the run
  // unlocked rather than refusing every run there; the caller is told why.
  if (!lock.held)
    lock.reason = std::strerror(failure);
  return io_code::kNone;
}

// The errno of the last try (EWOULDBLOCK when the wait ran out), or 0 once the lock is held.
int PosixFileServices::WaitForLock(int fd, std::int32_t waitMilliseconds) {
  if (waitMilliseconds == kWaitForever)
    return RetryOnInterrupt([&] { return calls_.flock(fd, LOCK_EX); }) == 0 ? 0 : errno;
  // flock has no timeout of its own: try, and try again every few milliseconds until the end.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(waitMilliseconds);
  for (;;) {
    if (RetryOnInterrupt([&] { return calls_.flock(fd, LOCK_EX | LOCK_NB); }) == 0)
      return 0;
    if (errno != EWOULDBLOCK)
      return errno;
    const Clock::time_point now = Clock::now();
    if (now >= end)
      return EWOULDBLOCK;
    std::this_thread::sleep_for(
        std::min<Clock::duration>(end - now, std::chrono::milliseconds(10)));
  }
}

IOCode PosixFileServices::UnlockDataFile(const DataFileLock& lock) {
  if (lock.file == kNoFile)
    return io_code::kNone;
  // Closing the file's only descriptor of this open releases its lock; not retried, as in Close.
  if (calls_.close(Descriptor(lock.file)) == -1 && errno != EINTR)
    return LastError();
  return io_code::kNone;
}

}  // namespace tf::posix

namespace tf {

FileServices& SystemFileServices() {
  static posix::PosixFileServices services;
  return services;
}

}  // namespace tf
