// Vector-backed input and output lines.
#include "tests/support/VectorLines.h"

namespace tf::test {

std::int64_t VectorInputLines::Count() {
  ++countCalls_;
  return static_cast<std::int64_t>(lines_.size());
}

std::string_view VectorInputLines::Line(std::int64_t index) {
  // Recorded before at() checks it, so a bad request shows too; a negative index converts to a
  // huge std::size_t and also throws.
  fetched_.push_back(index);
  return lines_.at(static_cast<std::size_t>(index));
}

void VectorOutputLines::Clear() {
  ++clearCalls_;
  lines_.clear();
}

}  // namespace tf::test
