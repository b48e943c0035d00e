// The number of descriptors the process has open, from /proc/self/fd (Linux), so a test sees
// a handle that the record file leaked.
#pragma once

#include <cstdint>

namespace tf::test {

std::int64_t OpenDescriptorCount();

}  // namespace tf::test
