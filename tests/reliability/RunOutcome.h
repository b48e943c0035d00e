// One run of the transform command as the reliability tests see it: how it ended (error class,
// code, exact message), the output lines, the file variable's state and the pending code. The
// expected messages are written out here, not taken from the code under test.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/CheckIO.h"
#include "core/RecordFile.h"

namespace tf {
// Names the state in a failure report instead of showing its bytes.
void PrintTo(FileState state, std::ostream* out);
}  // namespace tf

namespace tf::test {

std::string ExpectedIOMessage(IOCode code);

struct RunEnd {
  enum class Kind { Completed, ConvertError, IOError } kind = Kind::Completed;
  IOCode code = 0;
  std::string message;
  bool operator==(const RunEnd&) const = default;
};
std::ostream& operator<<(std::ostream& out, const RunEnd& end);

// EInOutError with `code` and its message from the code table.
RunEnd IOError(IOCode code);

struct RunOutcome {
  RunEnd end;
  std::vector<std::string> output;
  FileState state = FileState::Unassigned;
  IOCode pending = 0;
  bool operator==(const RunOutcome&) const = default;
};

// Runs the command on `file` with `lines`, the output pre-set to a line no run produces.
RunOutcome RunOnce(TRecordFile& file, const std::vector<std::string>& lines,
                   const std::string& path);

// One line of text, so an outcome can come back from a child process and be compared.
std::string Describe(const RunOutcome& outcome);

// The lines "1", "2", ..., "count".
std::vector<std::string> CountingLines(int count);

}  // namespace tf::test
