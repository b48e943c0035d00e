// fork, run, send the result through a pipe, leave with _exit so the child runs none of the
// parent's exit handlers (GoogleTest's, the sanitizers' leak check of the parent's heap).
#include "tests/support/ChildProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

namespace tf::test {
namespace {

void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put == -1 && errno == EINTR)
      continue;
    if (put <= 0)
      return;
    done += static_cast<std::size_t>(put);
  }
}

std::string ReadAll(int fd) {
  std::string text;
  char chunk[4096];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got == -1 && errno == EINTR)
      continue;
    if (got <= 0)
      return text;
    text.append(chunk, static_cast<std::size_t>(got));
  }
}

}  // namespace

std::string RunInChild(const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0)
    return std::string("pipe failed: ") + std::strerror(errno);
  const pid_t child = ::fork();
  if (child == -1) {
    ::close(fds[0]);
    ::close(fds[1]);
    return std::string("fork failed: ") + std::strerror(errno);
  }
  if (child == 0) {
    ::close(fds[0]);
    std::string result;
    try {
      result = body();
    } catch (const std::exception& error) {
      result = std::string("exception in child: ") + error.what();
    } catch (...) {
      result = "unknown exception in child";
    }
    WriteAll(fds[1], result);
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string result = ReadAll(fds[0]);
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) == -1 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    result += " [child ended abnormally, status " + std::to_string(status) + "]";
  return result;
}

}  // namespace tf::test
