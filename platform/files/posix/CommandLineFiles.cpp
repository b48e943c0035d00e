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

// A file without a name; where the file system cannot make one (no O_TMPFILE), a named one
// unlinked at once.
int OpenUnlinkedFile(const std::string& folder) {
  int fd = RetryOnInterrupt(
      [&] { return ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); });
  if (fd != -1 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
    return fd;
  std::string path = folder + "/typed-files-cli-XXXXXX";
  fd = RetryOnInterrupt([&] { return ::mkostemp(path.data(), O_CLOEXEC); });
  if (fd != -1)
    ::unlink(path.c_str());
  return fd;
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
