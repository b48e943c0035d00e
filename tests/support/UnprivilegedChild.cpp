// A child process that gives up root's capabilities before the body runs: the bounding set
// first (so that no program it executes gets them back), then the ambient, permitted, effective
// and inheritable sets.
#include "tests/support/UnprivilegedChild.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tests/support/ChildProcess.h"

namespace tf::test {

bool DropPrivileges() {
  if (::geteuid() != 0)
    return true;
  for (int capability = 0; capability <= CAP_LAST_CAP; ++capability) {
    if (::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0 && errno != EINVAL)
      return false;
  }
  if (::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0) != 0 && errno != EINVAL)
    return false;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
  return ::syscall(SYS_capset, &header, none) == 0;
}

std::string RunInUnprivilegedChild(const std::function<std::string()>& body) {
  return RunInChild([&] {
    if (!DropPrivileges())
      return std::string("cannot drop privileges: ") + std::strerror(errno);
    return body();
  });
}

}  // namespace tf::test
