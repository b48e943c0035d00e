// A child process that drops to 65534 before the body runs: groups first, then group, then
// user, or the drop cannot finish.
#include "tests/support/UnprivilegedChild.h"

#include <grp.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tests/support/ChildProcess.h"

namespace tf::test {

bool DropToUnprivilegedUser() {
  if (::geteuid() != 0)
    return true;
  return ::setgroups(0, nullptr) == 0 && ::setgid(kUnprivilegedId) == 0 &&
         ::setuid(kUnprivilegedId) == 0;
}

std::string RunInUnprivilegedChild(const std::function<std::string()>& body) {
  return RunInChild([&] {
    if (!DropToUnprivilegedUser())
      return std::string("cannot drop privileges: ") + std::strerror(errno);
    return body();
  });
}

}  // namespace tf::test
