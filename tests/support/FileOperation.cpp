// Names of the file-services operations, for test output.
#include "tests/support/FileOperation.h"

namespace tf::test {

// Maps each operation to its enumerator's spelling, which the stream operator prints so that
// messages read "Read" rather than a number.
std::string_view FileOperationName(FileOperation operation) {
  switch (operation) {
    case FileOperation::Open:
      return "Open";
    case FileOperation::Read:
      return "Read";
    case FileOperation::Write:
      return "Write";
    case FileOperation::Seek:
      return "Seek";
    case FileOperation::Position:
      return "Position";
    case FileOperation::Length:
      return "Length";
    case FileOperation::Close:
      return "Close";
    case FileOperation::Lock:
      return "Lock";
    case FileOperation::Unlock:
      return "Unlock";
  }
  // Reached only by a value outside the enumeration; without a default label, compilers can warn
  // about an enumerator left out above.
  return "?";
}

std::ostream& operator<<(std::ostream& out, FileOperation operation) {
  return out << FileOperationName(operation);
}

}  // namespace tf::test
