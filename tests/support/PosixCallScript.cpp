// The scripted system-call table: each entry takes its step from the active script and either
// fails, shortens the transfer, or runs the real C library call.
#include "tests/support/PosixCallScript.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace tf::test {
namespace {

// The script that the table's entries consult. Their lambdas capture nothing, so this pointer is
// their only way to it: the constructor sets it, the destructor clears it, and Take reads it on
// each call. While it is null, the entries make the real calls, uncounted.
PosixCallScript* activeScript = nullptr;

// Runs `real` unless the step says to fail; returns what a system call returns.
template <typename Real>
auto Scripted(PosixCall call, Real real) {
  const std::optional<PosixCallScript::Step> step = PosixCallScript::Take(call);
  // An error of 0 marks a step that lets the call through, perhaps with a byte limit; only a
  // nonzero error skips `real`.
  if (step && step->error != 0) {
    errno = step->error;
    // The cast gives -1 the type that `real` returns, such as ssize_t for read or off_t for lseek.
    // Without it the two returns would deduce different types and the template would not compile.
    return static_cast<decltype(real(std::optional<std::size_t>{}))>(-1);
  }
  return real(step ? step->maxBytes : std::nullopt);
}

// A limit only lowers the size: 3 of 10 asked gives 3, while 8 of 4 asked stays 4, so a call never
// runs past the caller's buffer.
std::size_t Limited(std::size_t size, std::optional<std::size_t> maxBytes) {
  return maxBytes ? std::min(size, *maxBytes) : size;
}

}  // namespace

PosixCallScript::PosixCallScript() {
  // Thrown before the pointer changes, and a constructor that throws gets no destructor call, so
  // the first script stays active.
  if (activeScript != nullptr)
    throw std::logic_error("only one PosixCallScript at a time");
  activeScript = this;
}

PosixCallScript::~PosixCallScript() {
  activeScript = nullptr;
}

// Steps queue per operation in the order they are added. After Limit(Read, 3) and Fail(Read, EIO,
// 2), the first read moves at most 3 bytes, the next two fail and the fourth is real. A count of 0
// adds nothing.
void PosixCallScript::Fail(PosixCall call, int error, int times) {
  for (int i = 0; i < times; ++i)
    steps_[Index(call)].push_back(Step{error, std::nullopt});
}

// Only the read and write entries apply the limit; with another operation the step is still used
// up, but the call runs unchanged.
void PosixCallScript::Limit(PosixCall call, std::size_t bytes) {
  steps_[Index(call)].push_back(Step{0, bytes});
}

std::optional<PosixCallScript::Step> PosixCallScript::Take(PosixCall call) {
  if (activeScript == nullptr)
    return std::nullopt;
  // Counted before the queue is looked at, so calls without a step and calls that will fail count
  // too.
  ++activeScript->calls_[Index(call)];
  std::deque<Step>& queue = activeScript->steps_[Index(call)];
  if (queue.empty())
    return std::nullopt;
  // Copied, because pop_front destroys the queued element.
  const Step step = queue.front();
  queue.pop_front();
  return step;
}

posix::PosixCalls PosixCallScript::Table() {
  using Limit = std::optional<std::size_t>;
  return posix::PosixCalls{
      .open =
          [](const char* path, int flags, mode_t mode) {
            return Scripted(PosixCall::Open, [&](Limit) { return ::open(path, flags, mode); });
          },
      .read =
          [](int fd, void* buffer, std::size_t size) {
            return Scripted(PosixCall::Read,
                            [&](Limit limit) { return ::read(fd, buffer, Limited(size, limit)); });
          },
      .write =
          [](int fd, const void* buffer, std::size_t size) {
            return Scripted(PosixCall::Write,
                            [&](Limit limit) { return ::write(fd, buffer, Limited(size, limit)); });
          },
      .lseek =
          [](int fd, off_t offset, int whence) {
            return Scripted(PosixCall::Lseek, [&](Limit) { return ::lseek(fd, offset, whence); });
          },
      .fstat =
          [](int fd, struct stat* status) {
            return Scripted(PosixCall::Fstat, [&](Limit) { return ::fstat(fd, status); });
          },
      .stat =
          [](const char* path, struct stat* status) {
            return Scripted(PosixCall::Stat, [&](Limit) { return ::stat(path, status); });
          },
      .readlink =
          [](const char* path, char* buffer, std::size_t size) {
            return Scripted(PosixCall::Readlink,
                            [&](Limit) { return ::readlink(path, buffer, size); });
          },
      .lstat =
          [](const char* path, struct stat* status) {
            return Scripted(PosixCall::Lstat, [&](Limit) { return ::lstat(path, status); });
          },
      .fcntl =
          [](int fd, int command, int argument) {
            return Scripted(PosixCall::Fcntl,
                            [&](Limit) { return ::fcntl(fd, command, argument); });
          },
      .lockRange =
          [](int fd, int command, struct flock* range) {
            // Also an fcntl underneath, but with its own queue and count, so a lock step leaves
            // plain fcntl calls alone.
            return Scripted(PosixCall::LockRange,
                            [&](Limit) { return ::fcntl(fd, command, range); });
          },
      .ioctl =
          [](int fd, unsigned long request, int* answer) {
            return Scripted(PosixCall::Ioctl, [&](Limit) { return ::ioctl(fd, request, answer); });
          },
      .ftruncate =
          [](int fd, off_t length) {
            return Scripted(PosixCall::Ftruncate, [&](Limit) { return ::ftruncate(fd, length); });
          },
      .unlink =
          [](const char* path) {
            return Scripted(PosixCall::Unlink, [&](Limit) { return ::unlink(path); });
          },
      // Linux releases the descriptor even when close reports an error, so a scripted
      // failure closes it too and then reports the error.
      .close =
          [](int fd) {
            const std::optional<Step> step = Take(PosixCall::Close);
            const int result = ::close(fd);
            if (step && step->error != 0) {
              // Set after the real close, which may itself have changed errno.
              errno = step->error;
              return -1;
            }
            return result;
          },
  };
}

}  // namespace tf::test
