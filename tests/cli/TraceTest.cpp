// The trace of typed-files-cli over a real file, with the record layer's calls cut short or
// failed by the fault plan: each trace line says what the call really did, so a short write
// shows the bytes it moved and a partial record at the end is not shown as the end of the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "cli/TracingFileServices.h"
#include "core/CheckIO.h"
#include "core/RecordFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RowName.h"
#include "tests/support/ScriptedFileServices.h"
#include "tests/support/TemporaryDirectory.h"

namespace tf::test {
namespace {

using ::tf::test::PrintTo;

struct TraceRow {
  const char* name;
  FileFault fault;        // on the one read or write of the row
  bool write;             // the record operation is WriteRecord (else ReadRecord)
  const char* traceLine;  // the operation's line of the trace
};

const TraceRow kTraceRows[] = {
    {"WholeRead", FileFault::Short(FileOperation::Read, 9, 4), false, "read record 0 = 5\n"},
    {"NothingLeftToRead", FileFault::Short(FileOperation::Read, 1, 0), false,
     "read record 0: end of file\n"},
    {"PartialRecordAtTheEnd", FileFault::Short(FileOperation::Read, 1, 2), false,
     "read record 0: partial record, 2 of 4 bytes\n"},
    {"ReadFails", FileFault::Failing(FileOperation::Read, 1, 1117), false,
     "read record 0 -> failed, I/O code 1117\n"},
    {"WholeWrite", FileFault::Short(FileOperation::Write, 9, 4), true, "write record 0 = 5\n"},
    {"ShortWrite", FileFault::Short(FileOperation::Write, 1, 2), true,
     "write record 0 = 5: 2 of 4 bytes written\n"},
    {"NothingWritten", FileFault::Short(FileOperation::Write, 1, 0), true,
     "write record 0 = 5: 0 of 4 bytes written\n"},
    {"WriteFails", FileFault::Failing(FileOperation::Write, 1, 112), true,
     "write record 0 = 5 -> failed, I/O code 112\n"},
};

class Trace : public TemporaryDirectoryTest, public testing::WithParamInterface<TraceRow> {};

TEST_P(Trace, ShowsWhatTheCallReallyDid) {
  const TraceRow& row = GetParam();
  const std::string path = dir_.File("File.dat");
  WriteFileBytes(path, LittleEndianRecords({5}));
  std::FILE* log = std::tmpfile();
  ASSERT_NE(log, nullptr);
  ScriptedFileServices faults(SystemFileServices(), {row.fault});
  cli::TracingFileServices tracing(faults, log);
  {
    TRecordFile file(tracing);
    file.Associate(path);
    file.OpenExisting(4);
    ASSERT_EQ(PendingIOCode(), 0);
    std::int32_t value = 0;
    if (row.write) {
      file.WriteRecord(5);
    } else {
      file.ReadRecord(value);
    }
    SetPendingIOCode(0);
  }
  std::rewind(log);
  std::string trace;
  for (int c = std::fgetc(log); c != EOF; c = std::fgetc(log))
    trace.push_back(static_cast<char>(c));
  std::fclose(log);
  const std::string expected = "open " + path + "\n" + row.traceLine + "close\n";
  EXPECT_EQ(trace, expected);
}

INSTANTIATE_TEST_SUITE_P(Cli, Trace, testing::ValuesIn(kTraceRows), RowName());

// The end test's lines: the bytes left, and where they are fewer than a record the position and
// the length that settle it; a query the system does not answer is no failure.
struct EndTraceRow {
  const char* name;
  std::optional<FileFault> fault;  // on the end test's query of the bytes left
  std::int64_t record;             // sought before the end test
  const char* traceLines;
};

const EndTraceRow kEndTraceRows[] = {
    {"BeforeTheRecord", std::nullopt, 0, "at end? 4 bytes left\n"},
    {"AtTheEnd", std::nullopt, 1,
     "at end? 0 bytes left\nat end? position record 1\nat end? length 1 records\n"},
    {"QueryFails", FileFault::Failing(FileOperation::BytesLeft, 1, 6), 0,
     "at end? bytes left -> failed, I/O code 6\n"},
    {"QueryNotAnswered", FileFault::Failing(FileOperation::BytesLeft, 1, io_code::kNotSupported), 0,
     "at end? bytes left: not answered here\nat end? position record 0\n"
     "at end? length 1 records\n"},
};

class EndTrace : public TemporaryDirectoryTest, public testing::WithParamInterface<EndTraceRow> {};

TEST_P(EndTrace, ShowsEachQuery) {
  const EndTraceRow& row = GetParam();
  const std::string path = dir_.File("File.dat");
  WriteFileBytes(path, LittleEndianRecords({5}));
  std::FILE* log = std::tmpfile();
  ASSERT_NE(log, nullptr);
  ScriptedFileServices faults(SystemFileServices());
  if (row.fault)
    faults.Add(*row.fault);
  cli::TracingFileServices tracing(faults, log);
  {
    TRecordFile file(tracing);
    file.Associate(path);
    file.OpenExisting(4);
    file.SeekRecord(row.record);
    ASSERT_EQ(PendingIOCode(), 0);
    file.AtEnd();
    SetPendingIOCode(0);
  }
  std::rewind(log);
  std::string trace;
  for (int c = std::fgetc(log); c != EOF; c = std::fgetc(log))
    trace.push_back(static_cast<char>(c));
  std::fclose(log);
  const std::string expected = "open " + path + "\nseek to record " + std::to_string(row.record) +
                               "\n" + row.traceLines + "close\n";
  EXPECT_EQ(trace, expected);
}

INSTANTIATE_TEST_SUITE_P(Cli, EndTrace, testing::ValuesIn(kEndTraceRows), RowName());

}  // namespace
}  // namespace tf::test
