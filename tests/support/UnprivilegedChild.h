// Runs a piece of a test in a forked child without the privileges that let root pass every mode
// bit, so that mode bits refuse access even when the tests run as root (as CI does). The child
// stays root, without any capability: the folders of TMPDIR stay its own whatever their mode (a
// private TMPDIR of mode 0700 too), and the mode bits refuse it as they refuse an owner. When the
// tests already run as an ordinary user the child keeps that user: the mode bits refuse it just
// the same.
#pragma once

#include <functional>
#include <string>

namespace tf::test {

// The text that `body` returns in the child; the test compares it in the parent. An exception
// in the child, a failed drop of privileges or an abnormal end comes back as a text that says
// so, which then fails the comparison with a readable message.
std::string RunInUnprivilegedChild(const std::function<std::string()>& body);

// Drops every capability of this process, and of what it executes, when it is root, and leaves
// an ordinary user as it is; false, with errno set, when the drop fails. System calls only, so a
// child may call it between fork and exec.
bool DropPrivileges();

}  // namespace tf::test
