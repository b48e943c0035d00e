// libFuzzer entry: ParseFormDescription on arbitrary bytes, which it reads or refuses with its
// reason, and nothing else.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fuzz/FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string problem =
      tf::fuzz::CheckFormDescription({reinterpret_cast<const char*>(data), size});
  if (!problem.empty()) {
    std::fprintf(stderr, "form description: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
