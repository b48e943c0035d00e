// Runs one command and reports what it cost: wall-clock seconds from fork to the end of the
// child, the child's peak resident set, and the processor time it used (user and system), both
// from getrusage. bench/compare calls it for every
// timed run, so each program is measured the same way.
//
//   tf-bench-run OUTPUT COMMAND [ARGUMENT...]
//
// The child's standard output goes to OUTPUT (/dev/null to discard it). Prints one line,
// "<seconds> <peak resident KiB> <exit status> <processor seconds>", and exits with 0 if the
// child exited with 0.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: tf-bench-run OUTPUT COMMAND [ARGUMENT...]\n", stderr);
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == -1) {
    std::perror("tf-bench-run: fork");
    return 1;
  }
  if (child == 0) {
    const int output = ::open(argv[1], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (output == -1 || ::dup2(output, STDOUT_FILENO) == -1) {
      std::perror("tf-bench-run: output");
      ::_exit(127);
    }
    ::execvp(argv[2], argv + 2);
    std::fprintf(stderr, "tf-bench-run: %s: %s\n", argv[2], std::strerror(errno));
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (::wait4(child, &status, 0, &usage) == -1) {
    std::perror("tf-bench-run: wait4");
    return 1;
  }
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  const auto seconds = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
  };
  const double processor = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  std::printf("%.6f %ld %d %.6f\n", wall.count(), usage.ru_maxrss, exitStatus, processor);
  return exitStatus == 0 ? 0 : 1;
}
