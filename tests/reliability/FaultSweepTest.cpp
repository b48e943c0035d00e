// The fault sweep: for each input, every file-services call of a run is failed in turn, with
// every failure that call can have, on a real File.dat. A model of the run (below) lists the
// calls in order with what File.dat and the output lines hold just before each, which is what
// a run stopped there must leave behind. After each faulted run the next run on the same file
// variable must succeed as if nothing had happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/CheckIO.h"
#include "core/Exception.h"
#include "core/RecordFile.h"
#include "core/Transform.h"
#include "tests/reliability/RunOutcome.h"
#include "tests/support/FileBytes.h"
#include "tests/support/NumberTextModel.h"
#include "tests/support/OpenDescriptors.h"
#include "tests/support/RowName.h"
#include "tests/support/ScriptedFileServices.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TransformModel.h"

namespace tf::test {
namespace {

using Op = FileOperation;
using ::tf::test::PrintTo;

// One call of the run as the model expects it, with what a stop at that call leaves.
struct ModelCall {
  Op operation;
  std::int64_t number;  // 1 for the first call of `operation` in the run
  Bytes fileBefore;
  std::vector<std::string> outputBefore;
  std::int64_t writeOffset = 0;  // Write: where the record goes
  Bytes writeBytes;              // Write: the record's four bytes
};

struct ModelRun {
  std::vector<ModelCall> calls;
  RunEnd end;  // of the run without a fault
  Bytes finalBytes;
  std::vector<std::string> finalOutput;
};

Bytes RecordBytes(std::int32_t value) {
  return LittleEndianRecords({value});
}

// Steps the run through the file services as the command does it, call by call.
class RunModeller {
 public:
  explicit RunModeller(const Bytes& oldFile) : file_(oldFile) {}

  void Call(Op operation) {
    calls_.push_back(
        {operation, ++numbers_[static_cast<std::size_t>(operation)], file_, output_, 0, {}});
  }
  // The run lock is taken right before the create and released when the run ends, however.
  void Create() {
    Call(Op::Lock);
    Call(Op::Open);
    file_.clear();
  }
  // Every open after the first closes the handle of the one before.
  void Reopen() {
    Call(Op::Close);
    Call(Op::Open);
  }
  void Write(std::int64_t record, std::int32_t value) {
    Call(Op::Write);
    const std::int64_t offset = record * 4;
    calls_.back().writeOffset = offset;
    calls_.back().writeBytes = RecordBytes(value);
    file_ = Overlaid(file_, offset, RecordBytes(value));
  }
  // The bytes left, and at the end the position and the length, which settle it.
  void AtEnd(bool atEnd) {
    Call(Op::BytesLeft);
    if (atEnd) {
      Call(Op::Position);
      Call(Op::Length);
    }
  }
  void Append(std::int32_t value) { output_.push_back(fuzz::ModelFormatNumberText(value)); }

  static Bytes Overlaid(Bytes file, std::int64_t offset, const Bytes& bytes) {
    const auto at = static_cast<std::size_t>(offset);
    if (file.size() < at + bytes.size())
      file.resize(at + bytes.size());
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
    return file;
  }

  ModelRun Finish(RunEnd end) {
    Call(Op::Unlock);
    return {std::move(calls_), std::move(end), file_, output_};
  }

 private:
  Bytes file_;
  std::vector<std::string> output_;
  std::vector<ModelCall> calls_;
  std::array<std::int64_t, kFileOperationCount> numbers_{};
};

ModelRun ModelTheRun(const std::vector<std::string>& lines, const Bytes& oldFile) {
  RunModeller run(oldFile);
  run.Create();
  std::vector<std::int32_t> records;
  for (const std::string& line : lines) {
    const std::optional<std::int32_t> value = fuzz::ModelParseNumberText(line);
    if (!value)
      return run.Finish({RunEnd::Kind::ConvertError, 0, fuzz::ModelRejectionMessage(line)});
    run.Write(static_cast<std::int64_t>(records.size()), *value);
    records.push_back(*value);
  }
  const std::size_t n = records.size();
  for (int scan = 0; scan < 2; ++scan) {
    run.Reopen();
    run.Call(Op::Read);
    if (n == 0)
      return run.Finish(IOError(100));
    for (std::size_t k = 1; k < n; ++k) {
      run.AtEnd(false);
      run.Call(Op::Read);
    }
    run.AtEnd(true);
  }
  const fuzz::ModelSpan span = fuzz::ModelFindSpan(records);
  const std::int32_t sum = fuzz::ModelSpanSum(records, span);
  run.Reopen();
  run.Call(Op::Seek);
  for (std::size_t position = span.lo + 1; position < span.hi; ++position)
    run.Call(Op::Read);
  run.Reopen();
  run.Call(Op::Seek);
  for (std::size_t position = span.lo + 1; position < span.hi; ++position)
    run.Write(static_cast<std::int64_t>(position - 1), sum);
  run.Reopen();
  for (const std::int32_t value : fuzz::ModelTransformRecords(records)) {
    run.AtEnd(false);
    run.Call(Op::Read);
    run.Append(value);
  }
  run.AtEnd(true);
  return run.Finish({});
}

// ---- the failures each call can have ----------------------------------------------------------

struct Failure {
  std::optional<IOCode> code;            // the call fails with this code
  std::optional<std::uint32_t> shortBy;  // or moves only this many bytes of the record
};

std::vector<Failure> FailuresOf(Op operation) {
  switch (operation) {
    case Op::Open:  // missing, bad path, no descriptor left, refused, held unshared, disk full
      return {{2, {}}, {3, {}}, {4, {}}, {5, {}}, {32, {}}, {112, {}}};
    case Op::Read:  // a device error, or 0 to 3 of the 4 bytes
      return {{1117, {}}, {{}, 0}, {{}, 1}, {{}, 2}, {{}, 3}};
    case Op::Write:  // disk full, a device error, or 0 to 3 of the 4 bytes
      return {{112, {}}, {1117, {}}, {{}, 0}, {{}, 1}, {{}, 2}, {{}, 3}};
    case Op::Seek:  // a bad offset, a device that cannot seek
      return {{87, {}}, {132, {}}};
    case Op::Position:
    case Op::Length:
    case Op::BytesLeft:  // a stale handle, a device error
      return {{6, {}}, {1117, {}}};
    case Op::Close:  // nothing the run could report: the close only drops an old handle
      return {{1117, {}}};
    // The lock's type check failing, no descriptor left, not a regular file, another run
    // holding the file past the wait.
    case Op::Lock:
      return {{1117, {}}, {4, {}}, {5, {}}, {32, {}}};
    case Op::Unlock:  // nothing the run could report: its work is done or has failed already
      return {{1117, {}}};
  }
  return {};
}

FileFault FaultFor(const ModelCall& call, const Failure& failure) {
  return failure.code ? FileFault::Failing(call.operation, call.number, *failure.code)
                      : FileFault::Short(call.operation, call.number, *failure.shortBy);
}

struct Expected {
  RunEnd end;
  Bytes bytes;
  std::vector<std::string> output;
  FileState state;
};

Expected ExpectedAfter(const ModelRun& run, const ModelCall& call, const Failure& failure) {
  if (call.operation == Op::Close || call.operation == Op::Unlock)
    return {run.end, run.finalBytes, run.finalOutput, FileState::Open};
  // Before its first open the file variable is Closed (Associate), as after a failed open.
  const bool opening = call.operation == Op::Open || call.operation == Op::Lock;
  const FileState state = opening ? FileState::Closed : FileState::Open;
  if (failure.code)
    return {IOError(*failure.code), call.fileBefore, call.outputBefore, state};
  if (call.operation == Op::Read)
    return {IOError(100), call.fileBefore, call.outputBefore, state};
  // A short write puts its first bytes in the file before the run stops with 101.
  const Bytes moved(call.writeBytes.begin(), call.writeBytes.begin() + *failure.shortBy);
  return {IOError(101), RunModeller::Overlaid(call.fileBefore, call.writeOffset, moved),
          call.outputBefore, state};
}

// ---- running the real thing -------------------------------------------------------------------

void ExpectSame(const RunOutcome& seen, const Bytes& bytes, const Expected& expected,
                const char* which) {
  SCOPED_TRACE(which);
  EXPECT_EQ(seen.end, expected.end);
  EXPECT_EQ(bytes, expected.bytes);
  EXPECT_EQ(seen.output, expected.output);
  EXPECT_EQ(seen.state, expected.state);
  EXPECT_EQ(seen.pending, 0);
}

struct SweepInput {
  const char* name;
  std::vector<std::string> lines;
};

const SweepInput kSweepInputs[] = {
    {"NoRecords", {}},
    {"OneRecord", {"5"}},
    {"TwoRecordsAdjacentBounds", {"7", "-1"}},
    {"TwoRecordsSmallestFirst", {"-1", "7"}},
    {"WorkedFirst", {"3", "1", "4", "1", "5", "9", "2", "6"}},
    {"WorkedAllEqual", {"2", "2", "2"}},
    {"WorkedSmallestFirst", {"1", "5", "3", "8", "2"}},
    {"WorkedLargestFirst", {"9", "2", "4", "1", "7"}},
    {"WorkedRepeatedMaximum", {"5", "1", "5", "0"}},
    {"WorkedWrappingSum", {"0", "2000000000", "2000000000", "2147483647"}},
    {"BadLineInTheMiddle", {"1", "x", "3"}},
    {"OtherForms", {" $10", "-0x10", "+7", "007"}},
};

const Bytes kOldFile{0xDE, 0xAD, 0xBE};  // what File.dat holds before every faulted run

class FaultSweep : public TemporaryDirectoryTest, public testing::WithParamInterface<SweepInput> {
 protected:
  void TearDown() override { SetPendingIOCode(0); }
};

TEST_P(FaultSweep, EveryCallFailedInTurnLeavesWhatTheRunHadDone) {
  const SweepInput& input = GetParam();
  const std::string path = dir_.File("File.dat");
  const ModelRun model = ModelTheRun(input.lines, kOldFile);

  // The model must list exactly the calls a real run makes, or the sweep would miss some.
  {
    WriteFileBytes(path, kOldFile);
    ScriptedFileServices counting(SystemFileServices());
    TRecordFile file(counting);
    RunOnce(file, input.lines, path);
    for (std::size_t op = 0; op < kFileOperationCount; ++op) {
      const auto operation = static_cast<Op>(op);
      const auto modelled =
          std::count_if(model.calls.begin(), model.calls.end(),
                        [&](const ModelCall& c) { return c.operation == operation; });
      EXPECT_EQ(counting.Calls(operation), modelled) << operation;
    }
  }

  const std::int64_t descriptorsBefore = OpenDescriptorCount();
  const Expected clean{model.end, model.finalBytes, model.finalOutput, FileState::Open};
  for (const ModelCall& call : model.calls) {
    for (const Failure& failure : FailuresOf(call.operation)) {
      const FileFault fault = FaultFor(call, failure);
      SCOPED_TRACE(testing::PrintToString(fault));
      WriteFileBytes(path, kOldFile);
      ScriptedFileServices services(SystemFileServices(), {fault});
      TRecordFile file(services);

      const RunOutcome faulted = RunOnce(file, input.lines, path);
      ExpectSame(faulted, ReadFileBytes(path), ExpectedAfter(model, call, failure), "faulted run");
      EXPECT_EQ(services.FaultsInjected(), 1) << "the run never reached the planned call";
      // The planned call has passed, so the same services now pass every call through.
      const RunOutcome next = RunOnce(file, input.lines, path);
      ExpectSame(next, ReadFileBytes(path), clean, "next run on the same file variable");
      if (testing::Test::HasFailure())
        return;  // one broken call is enough to read; the rest would repeat it
    }
  }
  EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);
}

// In the window every run after the first begins by closing the handle the run before left
// open (Associate). That close is no call of a first run, so it is failed here on its own: the
// run goes on as if it had succeeded.
TEST_P(FaultSweep, FailingCloseOfThePreviousRunsHandleIsNotReported) {
  const SweepInput& input = GetParam();
  const std::string path = dir_.File("File.dat");
  const ModelRun model = ModelTheRun(input.lines, kOldFile);
  const auto closesPerRun =
      std::count_if(model.calls.begin(), model.calls.end(),
                    [](const ModelCall& c) { return c.operation == Op::Close; });
  ScriptedFileServices services(SystemFileServices(),
                                {FileFault::Failing(Op::Close, closesPerRun + 1, 1117)});
  TRecordFile file(services);
  const RunOutcome first = RunOnce(file, input.lines, path);
  ASSERT_EQ(first.state, FileState::Open) << "only a run that leaves the file open is followed";
  WriteFileBytes(path, kOldFile);

  const RunOutcome second = RunOnce(file, input.lines, path);
  ExpectSame(second, ReadFileBytes(path),
             {model.end, model.finalBytes, model.finalOutput, FileState::Open}, "second run");
  EXPECT_EQ(services.FaultsInjected(), 1);
}

INSTANTIATE_TEST_SUITE_P(Transform, FaultSweep, testing::ValuesIn(kSweepInputs), RowName());

}  // namespace
}  // namespace tf::test
