// Runs a piece of a test in a forked child with the same privileges, for faults that change the
// whole process (a resource limit, a removed working directory) or that must come from another
// process. RunInUnprivilegedChild (UnprivilegedChild.h) is the variant that also drops to 65534.
#pragma once

#include <functional>
#include <string>

namespace tf::test {

// The text that `body` returns in the child; an exception or an abnormal end comes back as a
// text that says so, so the parent's comparison fails readably.
std::string RunInChild(const std::function<std::string()>& body);

}  // namespace tf::test
