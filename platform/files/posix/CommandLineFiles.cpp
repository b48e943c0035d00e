// The companion's own system calls on POSIX.
#include "platform/files/CommandLineFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/files/posix/Identity.h"
#include "platform/files/posix/RetryOnInterrupt.h"

namespace tf::files {

using posix::RetryOnInterrupt;

int OpenInputFile(const std::string& path) {
  return RetryOnInterrupt([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); });
}

void ReadStandardInputAsBytes() {}  // POSIX streams have no text mode

std::ptrdiff_t Read(int fd, char* buffer, std::size_t size) {
  return RetryOnInterrupt([&] { return ::read(fd, buffer, size); });
}

std::ptrdiff_t Write(int fd, const char* bytes, std::size_t size) {
  return RetryOnInterrupt([&] { return ::write(fd, bytes, size); });
}

std::int64_t CurrentOffset(int fd) {
  return ::lseek(fd, 0, SEEK_CUR);
}

std::int64_t SeekTo(int fd, std::int64_t offset) {
  return ::lseek(fd, offset, SEEK_SET);
}

// Not retried: Linux releases the descriptor even when close reports EINTR.
void Close(int fd) {
  ::close(fd);
}

std::optional<FileIdentity> RegularFileIdentity(int fd) {
  struct stat status {};
  if (RetryOnInterrupt([&] { return ::fstat(fd, &status); }) != 0 || !S_ISREG(status.st_mode))
    return std::nullopt;
  return posix::IdentityOf(status);
}

bool IsRegularFile(int fd) {
  return RegularFileIdentity(fd).has_value();
}

bool IsTerminal(int fd) {
  return ::isatty(fd) == 1;
}

std::string_view EndOfInputKeys() {
  return "Ctrl+D";
}

std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

namespace {

// Where the file system cannot make a file without a name: a named one, unlinked at once. Every
// signal that can be held back is held from before the file is made to after its unlink, so no
// handler, stop or ending signal comes between the two and leaves the name behind; only SIGKILL
// or the machine's end can. A file system that cannot unlink an open file gets it unlinked
// closed, and the copy fails with its reason: nothing is left either way.
int OpenNamedAndUnlink(const std::string& folder) {
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  std::string path = folder + "/typed-files-cli-XXXXXX";
  int fd = ::mkostemp(path.data(), O_CLOEXEC);
  int error = errno;
  if (fd != -1 && ::unlink(path.c_str()) != 0) {
    error = errno;
    ::close(fd);
    ::unlink(path.c_str());
    fd = -1;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  errno = error;
  return fd;
}

}  // namespace

// A file without a name; where the file system cannot make one (no O_TMPFILE), a named one
// unlinked at once.
int OpenUnlinkedFile(const std::string& folder) {
  const int fd = RetryOnInterrupt(
      [&] { return ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); });
  if (fd != -1 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
    return fd;
  return OpenNamedAndUnlink(folder);
}

void PrepareProcess() {
  // A closed stream's number is taken by /dev/null opened the wrong way round, so using the
  // stream fails with "Bad file descriptor"; the lowest free number is this one, as the lower
  // ones are taken by now.
  for (int fd = kStandardInput; fd <= kStandardError; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF)
      static_cast<void>(::open("/dev/null", (fd == 0 ? O_WRONLY : O_RDONLY) | O_CLOEXEC));
  }
  // Also when the caller left SIGPIPE ignored.
  std::signal(SIGPIPE, SIG_DFL);
  // Ignored, a write past the limit fails with EFBIG (or moves fewer bytes), which the run
  // reports as its I/O error.
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace tf::files
