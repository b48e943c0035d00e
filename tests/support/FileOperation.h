// The nine file-services operations as values, and a tally of calls per operation. Shared by
// the counting and the fault-injecting decorators so a test can name "the 3rd Read" in a plan.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string_view>

namespace tf::test {

enum class FileOperation { Open, Read, Write, Seek, Position, Length, Close, Lock, Unlock };

inline constexpr std::size_t kFileOperationCount = 9;

std::string_view FileOperationName(FileOperation operation);
std::ostream& operator<<(std::ostream& out, FileOperation operation);

// Calls made per operation, failed calls included.
class FileCallTally {
 public:
  // Counts one more call of `operation` and returns its number, 1 for the first.
  std::int64_t Add(FileOperation operation) { return ++calls_[Index(operation)]; }
  std::int64_t Calls(FileOperation operation) const { return calls_[Index(operation)]; }

 private:
  static std::size_t Index(FileOperation operation) { return static_cast<std::size_t>(operation); }

  std::array<std::int64_t, kFileOperationCount> calls_{};
};

}  // namespace tf::test
