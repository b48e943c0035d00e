// The ten file-services operations as values, and a tally of calls per operation. Shared by
// the counting and the fault-injecting decorators so a test can name "the 3rd Read" in a plan.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string_view>

namespace tf::test {

enum class FileOperation {
  Open,
  Read,
  Write,
  Seek,
  Position,
  Length,
  BytesLeft,
  Close,
  Lock,
  Unlock
};

inline constexpr std::size_t kFileOperationCount = 10;

std::string_view FileOperationName(FileOperation operation);
std::ostream& operator<<(std::ostream& out, FileOperation operation);

// Whether the system's file services answer BytesLeft, so that the record layer's end test is
// one query (Linux) rather than the position and the length (Windows): the calls a run makes,
// and so the call numbers that a fault plan names, differ by that.
bool SystemAnswersBytesLeft();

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
