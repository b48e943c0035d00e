// Names of the file-services operations, for test output, and which end test the system has.
#include "tests/support/FileOperation.h"

#include "platform/files/FileServices.h"

namespace tf::test {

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
    case FileOperation::BytesLeft:
      return "BytesLeft";
    case FileOperation::Close:
      return "Close";
    case FileOperation::Lock:
      return "Lock";
    case FileOperation::Unlock:
      return "Unlock";
  }
  return "?";
}

// A backend without the query refuses it before it looks at the handle; one with it reports
// the missing handle.
bool SystemAnswersBytesLeft() {
  std::int32_t left = 0;
  return SystemFileServices().BytesLeft(kNoFile, left) != io_code::kNotSupported;
}

std::ostream& operator<<(std::ostream& out, FileOperation operation) {
  return out << FileOperationName(operation);
}

}  // namespace tf::test
