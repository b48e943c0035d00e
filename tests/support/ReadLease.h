// A read lease on a file, taken by a HoldingChild (ChildProcess.h) as another program, or a file
// server's oplock or delegation, holds one: an open for writing waits until the holder gives it
// up or the kernel's lease-break time runs out (45 s for a read lease, 91 s for a write lease).
#pragma once

#include <filesystem>
#include <functional>

namespace tf::test {

// What the holder does when the system tells it that an open waits for its lease (SIGIO).
enum class LeaseBreak {
  GivesUp,  // lets go at once, as a well-behaved holder does
  Ignored,  // keeps it, as a stopped holder or a slow file server would
};

// The take of a HoldingChild that holds a read lease on `file` (made empty when missing).
std::function<int()> TakeReadLease(const std::filesystem::path& file, LeaseBreak onBreak);

}  // namespace tf::test
