// fork, then either exec a program with its standard streams on files or run a piece of the test
// and send its result through a pipe. Between fork and exec the child makes system calls only:
// another thread of the test may hold a lock of the allocator at the fork. A child leaves with
// _exit, so it runs none of the parent's exit handlers (GoogleTest's, the sanitizers' leak check
// of the parent's heap).
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string_view>
#include <thread>

#include "tests/support/UnprivilegedChild.h"

namespace tf::test {
namespace {

namespace fs = std::filesystem;

void WriteAll(int fd, std::string_view text) {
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

int WaitFor(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) == -1 && errno == EINTR) {
  }
  return status;
}

// The child's wait status, or nullopt when it has not ended within `timeout`. Polled: the
// millisecond a run may wait in vain is nothing beside a program's start.
std::optional<int> WaitWithin(pid_t child, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    const pid_t ended = ::waitpid(child, &status, WNOHANG);
    if (ended == child)
      return status;
    if (ended == -1 && errno != EINTR)
      return 0;  // nothing left to wait for
    if (std::chrono::steady_clock::now() >= deadline)
      return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// An open file of TMPDIR without a name, for a standard stream of the child; -1 when none can be
// made. Close-on-exec, so no other child of the test inherits it; dup2 clears that on the copy.
int AnonymousFile() {
  std::string pattern = (fs::temp_directory_path() / "tf-child-XXXXXX").string();
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd != -1)
    ::unlink(pattern.c_str());
  return fd;
}

// One standard stream of the child: a named file, or an anonymous one holding `text`.
class Stream {
 public:
  Stream(const std::optional<fs::path>& named, int flags, std::string_view text = {}) {
    if (named) {
      name_ = *named;
      fd_ = ::open(named->c_str(), flags | O_CLOEXEC | O_NOCTTY, 0644);
    } else {
      fd_ = AnonymousFile();
    }
    if (fd_ == -1) {
      error_ = errno;
      return;
    }
    if (!named) {
      WriteAll(fd_, text);
      ::lseek(fd_, 0, SEEK_SET);
    }
  }
  ~Stream() {
    if (fd_ != -1)
      ::close(fd_);
  }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  int Descriptor() const { return fd_; }
  const char* Problem() const { return fd_ == -1 ? std::strerror(error_) : nullptr; }

  // What the child left in it; nothing from a named file that is no regular file (/dev/full).
  std::string Text() const {
    if (!name_.empty()) {
      std::error_code ignored;
      if (!fs::is_regular_file(name_, ignored))
        return {};
      const int fd = ::open(name_.c_str(), O_RDONLY | O_CLOEXEC);
      std::string text = fd == -1 ? std::string() : ReadAll(fd);
      if (fd != -1)
        ::close(fd);
      return text;
    }
    ::lseek(fd_, 0, SEEK_SET);
    return ReadAll(fd_);
  }

 private:
  fs::path name_;
  int fd_ = -1;
  int error_ = 0;  // errno of a failed open
};

// The test's environment, where each of `overrides` (NAME=VALUE) replaces an entry of its name.
std::vector<char*> Environment(const std::vector<std::string>& overrides) {
  std::vector<char*> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view name(*entry, std::strcspn(*entry, "="));
    const bool overridden =
        std::any_of(overrides.begin(), overrides.end(), [&](const std::string& override) {
          return override.size() > name.size() && override.compare(0, name.size(), name) == 0 &&
                 override[name.size()] == '=';
        });
    if (!overridden)
      entries.push_back(*entry);
  }
  for (const std::string& override : overrides)
    entries.push_back(const_cast<char*>(override.c_str()));
  entries.push_back(nullptr);
  return entries;
}

// In the child: says on its standard error which step failed and ends it with status 127, the
// shell's status for a command that could not be run.
[[noreturn]] void FailInChild(const char* step) {
  WriteAll(STDERR_FILENO, "RunProgram: ");
  WriteAll(STDERR_FILENO, step);
  WriteAll(STDERR_FILENO, " failed: ");
  WriteAll(STDERR_FILENO, std::strerror(errno));  // no allocation
  WriteAll(STDERR_FILENO, "\n");
  ::_exit(127);
}

// In the child: its streams, limit, user and folder, then the program.
[[noreturn]] void ExecInChild(const ProgramRun& run, const Stream& in, const Stream& out,
                              const Stream& err, char* const* argv, char* const* envp) {
  ::setpgid(0, 0);  // a group of its own, so a timeout ends whatever it started too
  if (::dup2(err.Descriptor(), STDERR_FILENO) == -1)
    ::_exit(127);
  if (::dup2(in.Descriptor(), STDIN_FILENO) == -1)
    FailInChild("redirecting standard input");
  if (::dup2(out.Descriptor(), STDOUT_FILENO) == -1)
    FailInChild("redirecting standard output");
  if (run.addressSpaceLimit != 0) {
    const rlimit limit{run.addressSpaceLimit, run.addressSpaceLimit};
    if (::setrlimit(RLIMIT_AS, &limit) != 0)
      FailInChild("limiting the address space");
  }
  if (run.unprivileged && !DropPrivileges())
    FailInChild("dropping privileges");
  if (!run.folder.empty() && ::chdir(run.folder.c_str()) != 0)
    FailInChild("changing to the working folder");
  ::execve(argv[0], argv, envp);
  FailInChild("execve");
}

}  // namespace

ProgramResult RunProgram(const ProgramRun& run) {
  ProgramResult result;
  if (run.command.empty()) {
    ADD_FAILURE() << "RunProgram: no program to run";
    return result;
  }
  const Stream in(run.inputFile, O_RDONLY, run.input);
  const Stream out(run.outputFile, O_WRONLY | O_CREAT | O_TRUNC);
  const Stream err(run.errorFile, O_WRONLY | O_CREAT | O_TRUNC);
  for (const Stream* stream : {&in, &out, &err}) {
    if (const char* problem = stream->Problem()) {
      ADD_FAILURE() << "RunProgram: cannot open a standard stream for " << run.command[0] << ": "
                    << problem;
      return result;
    }
  }
  // Everything the child needs is made before the fork.
  std::vector<char*> argv;
  for (const std::string& arg : run.command)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const std::vector<char*> envp = Environment(run.environment);

  const pid_t child = ::fork();
  if (child == -1) {
    ADD_FAILURE() << "RunProgram: fork failed: " << std::strerror(errno);
    return result;
  }
  if (child == 0)
    ExecInChild(run, in, out, err, argv.data(), envp.data());

  std::optional<int> status = WaitWithin(child, run.timeout);
  if (!status) {
    ::kill(-child, SIGKILL);
    ::kill(child, SIGKILL);  // in case it never got a group of its own
    status = WaitFor(child);
    result.timedOut = true;
    ADD_FAILURE() << run.command[0] << " did not end within " << run.timeout.count()
                  << " ms and was killed";
  }
  result.status = WIFEXITED(*status) ? WEXITSTATUS(*status) : 128 + WTERMSIG(*status);
  result.out = out.Text();
  result.err = err.Text();
  return result;
}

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
  const int status = WaitFor(child);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    result += " [child ended abnormally, status " + std::to_string(status) + "]";
  return result;
}

HoldingChild::HoldingChild(const std::function<int()>& take, const std::function<void()>& hold) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    trouble_ = std::string("pipe failed: ") + std::strerror(errno);
    return;
  }
  child_ = ::fork();
  if (child_ == -1) {
    trouble_ = std::string("fork failed: ") + std::strerror(errno);
    ::close(fds[0]);
    ::close(fds[1]);
    return;
  }
  if (child_ == 0) {
    ::close(fds[0]);
    const int refusal = take();
    WriteAll(fds[1], std::string_view(reinterpret_cast<const char*>(&refusal), sizeof refusal));
    if (refusal != 0)
      ::_exit(1);
    if (hold) {
      hold();
      ::_exit(0);
    }
    for (;;)
      ::pause();
  }
  // With the write end closed here, a child that ends without answering ends the read.
  ::close(fds[1]);
  const auto deadline = std::chrono::steady_clock::now() + kAnswerBound;
  pollfd answer{fds[0], POLLIN, 0};
  int ready = 0;
  do {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    ready = ::poll(&answer, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
  } while (ready == -1 && errno == EINTR);
  int said = -1;
  ssize_t got = 0;
  if (ready == 1) {
    while ((got = ::read(fds[0], &said, sizeof said)) == -1 && errno == EINTR) {
    }
  }
  ::close(fds[0]);
  if (got == static_cast<ssize_t>(sizeof said) && said >= 0) {
    answer_ = said;
    if (said != 0)
      trouble_ = std::string("refused: ") + std::strerror(said);
  } else {
    trouble_ = ready == 1 ? "the holder ended without an answer"
                          : "the holder gave no answer within " +
                                std::to_string(kAnswerBound.count()) + " s";
    End();
  }
}

HoldingChild::~HoldingChild() {
  End();
}

void HoldingChild::End() {
  if (child_ <= 0)
    return;
  ::kill(child_, SIGKILL);
  WaitFor(child_);
  child_ = -1;
}

int HoldingChild::WaitForEnd(std::chrono::milliseconds bound) {
  if (child_ <= 0)
    return -1;
  const std::optional<int> status = WaitWithin(child_, bound);
  if (!status) {
    End();
    return -1;
  }
  child_ = -1;
  return *status;
}

}  // namespace tf::test
