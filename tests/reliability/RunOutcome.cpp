// Running the command and describing what it left.
#include "tests/reliability/RunOutcome.h"

#include <sstream>

#include "core/Exception.h"
#include "core/Transform.h"
#include "tests/support/VectorLines.h"

namespace tf {

// Sits in the namespace of FileState so that GoogleTest finds it by argument-dependent lookup. A
// value outside the three names prints nothing.
void PrintTo(FileState state, std::ostream* out) {
  switch (state) {
    case FileState::Unassigned:
      *out << "Unassigned";
      return;
    case FileState::Closed:
      *out << "Closed";
      return;
    case FileState::Open:
      *out << "Open";
      return;
  }
}

}  // namespace tf

namespace tf::test {

// The text must match the thrown message exactly, since RunEnd compares messages as well as codes.
// Codes without a case show their number: 223 gives "I/O error 223".
std::string ExpectedIOMessage(IOCode code) {
  switch (code) {
    case io_code::kFileNotFound:
      return "File not found";
    case io_code::kPathNotFound:
      return "Invalid filename";
    case io_code::kTooManyOpenFiles:
      return "Too many open files";
    case io_code::kAccessDenied:
      return "File access denied";
    case io_code::kShortRead:
      return "Read beyond end of file";
    case io_code::kShortWrite:
      return "Disk full";
    case io_code::kInvalidNumericInput:
      return "Invalid numeric input";
    default:
      return "I/O error " + std::to_string(code);
  }
}

std::ostream& operator<<(std::ostream& out, const RunEnd& end) {
  switch (end.kind) {
    case RunEnd::Kind::Completed:
      return out << "completed";
    case RunEnd::Kind::ConvertError:
      return out << "EConvertError '" << end.message << "'";
    case RunEnd::Kind::IOError:
      return out << "EInOutError " << end.code << " '" << end.message << "'";
  }
  // Reached only if kind holds none of the enumerators.
  return out;
}

RunEnd IOError(IOCode code) {
  return {RunEnd::Kind::IOError, code, ExpectedIOMessage(code)};
}

// Only the two exception classes below become outcomes; any other exception passes to the caller.
// The file belongs to the caller, so a test can run again on the same variable after a stop.
RunOutcome RunOnce(TRecordFile& file, const std::vector<std::string>& lines,
                   const std::string& path) {
  VectorInputLines input(lines);
  // Left in place by a run that never sets its output, this line makes the outcome differ from an
  // expected empty list.
  VectorOutputLines output({"never produced by a run"});
  RunOutcome outcome;
  try {
    RunTransform(file, input, output, path);
  } catch (const EInOutError& error) {
    outcome.end = {RunEnd::Kind::IOError, error.Code(), error.Message()};
  } catch (const EConvertError& error) {
    outcome.end = {RunEnd::Kind::ConvertError, 0, error.Message()};
  }
  outcome.output = output.Lines();
  outcome.state = file.State();
  // Part of the comparison too: a code still pending after the run fails a test that expects 0.
  outcome.pending = PendingIOCode();
  return outcome;
}

std::string Describe(const RunOutcome& outcome) {
  std::ostringstream text;
  text << outcome.end << "; output [";
  for (const std::string& line : outcome.output)
    text << " " << line;
  text << " ]; state ";
  PrintTo(outcome.state, &text);
  text << "; pending " << outcome.pending;
  return text.str();
}

std::vector<std::string> CountingLines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i)
    lines.push_back(std::to_string(i));
  return lines;
}

}  // namespace tf::test
