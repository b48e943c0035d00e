// Child processes of a test: a program run to its end with what it printed and how it ended
// (RunProgram, for the end-to-end and fault tests of the companion), and a piece of the test
// itself run in a forked child with the same privileges, for faults that change the whole
// process (a resource limit, a removed working directory) or that must come from another
// process, and a child that holds a lock or a lease of a file while the test runs (HoldingChild).
// RunInUnprivilegedChild (UnprivilegedChild.h) is the variant that also drops root's privileges.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tf::test {

struct ProgramRun {
  // The program's path (not looked up on PATH; a relative one is taken from `folder`), then its
  // arguments: argv as the program gets it.
  std::vector<std::string> command;
  std::string input;  // standard input, as a regular file holding this text
  // Standard input read from this file instead of `input`.
  std::optional<std::filesystem::path> inputFile;
  // Standard output or error written into this file (made or emptied first) instead of a
  // temporary one; what it holds afterwards comes back when it is a regular file.
  std::optional<std::filesystem::path> outputFile;
  std::optional<std::filesystem::path> errorFile;
  // NAME=VALUE entries set on top of the test's own environment, each replacing the entry of
  // its name.
  std::vector<std::string> environment;
  std::filesystem::path folder;  // the working folder; empty: the test's own
  bool unprivileged = false;     // without root's privileges (UnprivilegedChild.h)
  rlim_t addressSpaceLimit = 0;  // RLIMIT_AS in bytes; 0: the test's own
  // The program and every process it starts in its process group are killed after this long.
  // Generous, for the slowest runs under the sanitizers: it bounds a hang, it times nothing.
  std::chrono::milliseconds timeout = std::chrono::minutes(2);
};

struct ProgramResult {
  int status = -1;  // the exit status, 128 + the signal's number for a killed program
  bool timedOut = false;
  std::string out;
  std::string err;
};

// Runs the program to its end, or until its timeout (which also fails the test). Standard
// output and error are regular files, so a program that seeks or asks their identity sees what
// it sees when a shell redirects them; the temporary ones are unlinked files of TMPDIR.
ProgramResult RunProgram(const ProgramRun& run);

// The text that `body` returns in the child; an exception or an abnormal end comes back as a
// text that says so, so the parent's comparison fails readably.
std::string RunInChild(const std::function<std::string()>& body);

// Another process that holds something of a file (a lock, a lease) the way another program
// would: forked, it takes its hold, tells the test whether it got it, then keeps it while `hold`
// runs (none: until the test ends it) and ends with status 0, which lets go of it. `take` and
// `hold` run between fork and exit, so they make system calls only; `take` returns 0 once it
// holds, or the errno of the step that failed. The child is killed and reaped at the latest
// when this object goes.
class HoldingChild {
 public:
  // Forks the child and waits for its answer, within kAnswerBound.
  explicit HoldingChild(const std::function<int()>& take, const std::function<void()>& hold = {});
  ~HoldingChild();
  HoldingChild(const HoldingChild&) = delete;
  HoldingChild& operator=(const HoldingChild&) = delete;

  static constexpr std::chrono::seconds kAnswerBound{30};

  bool Holds() const { return answer_ == 0; }
  // The child answered that its take failed (and has ended); Trouble() says with what.
  bool Refused() const { return answer_ > 0; }
  // Why the child does not hold: the take's error, or that it could not be made or gave no
  // answer; empty while it holds.
  const std::string& Trouble() const { return trouble_; }

  // Kills the child if it still runs, and reaps it.
  void End();
  // The child's wait status once it has ended on its own within `bound`; -1 when it has not,
  // and then it is killed and reaped.
  int WaitForEnd(std::chrono::milliseconds bound);

 private:
  pid_t child_ = -1;  // -1: none, or reaped
  int answer_ = -1;   // 0: holds; an errno: refused; -1: no answer
  std::string trouble_;
};

}  // namespace tf::test
