// Counts /proc/self/fd. The directory stream holds a descriptor of its own while counting;
// it is in every count alike, so differences between two counts are exact.
#include "tests/support/OpenDescriptors.h"

#include <filesystem>
#include <iterator>

namespace tf::test {

std::int64_t OpenDescriptorCount() {
  const std::filesystem::directory_iterator entries("/proc/self/fd");
  return static_cast<std::int64_t>(std::distance(begin(entries), end(entries)));
}

}  // namespace tf::test
