// libFuzzer entry: the whole transform over the input's lines, checked against the model.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fuzz/FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string problem = tf::fuzz::CheckTransform({reinterpret_cast<const char*>(data), size});
  if (!problem.empty()) {
    std::fprintf(stderr, "transform mismatch: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
