// The lease is held on a descriptor of the child open for reading only, as a read lease needs;
// the break handler reaches it through a variable of the child's, set before the lease exists.
#include "tests/support/ReadLease.h"

#include <fcntl.h>

#include <cerrno>
#include <csignal>
#include <string>

namespace tf::test {
namespace {

int leasedDescriptor = -1;

void GiveUpTheLease(int /*signal*/) {
  ::fcntl(leasedDescriptor, F_SETLEASE, F_UNLCK);
}

}  // namespace

std::function<int()> TakeReadLease(const std::filesystem::path& file, LeaseBreak onBreak) {
  return [name = file.string(), onBreak] {
    // SIGIO's default ends the process: the break's handling is in place before the lease.
    struct sigaction action {};
    action.sa_handler = onBreak == LeaseBreak::GivesUp ? GiveUpTheLease : SIG_IGN;
    sigemptyset(&action.sa_mask);
    if (::sigaction(SIGIO, &action, nullptr) != 0)
      return errno;
    leasedDescriptor = ::open(name.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (leasedDescriptor == -1)
      return errno;
    return ::fcntl(leasedDescriptor, F_SETLEASE, F_RDLCK) == 0 ? 0 : errno;
  };
}

}  // namespace tf::test
