// The trace of typed-files-cli over a real file, with the record layer's calls cut short or
// failed by the fault plan: each trace line says what the call really did, so a short write
// shows the bytes it moved and a partial record at the end is not shown as the end of the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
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

// A data file of one record, 5, opened through the trace over `faults`: the trace of the open,
// of what `operations` do on the open file, and of the close.
class TracedFile : public TemporaryDirectoryTest {
 protected:
  TracedFile() { WriteFileBytes(path_, LittleEndianRecords({5})); }

  std::string TraceOf(ScriptedFileServices& faults,
                      const std::function<void(TRecordFile&)>& operations) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> log(std::tmpfile(), &std::fclose);
    if (log == nullptr) {
      ADD_FAILURE() << "no temporary file for the trace";
      return {};
    }
    cli::TracingFileServices tracing(faults, log.get());
    {
      TRecordFile file(tracing);
      file.Associate(path_);
      file.OpenExisting(4);
      EXPECT_EQ(PendingIOCode(), 0) << "the open failed";
      if (PendingIOCode() == 0)
        operations(file);
      SetPendingIOCode(0);
    }
    std::rewind(log.get());
    std::string trace;
    for (int c = std::fgetc(log.get()); c != EOF; c = std::fgetc(log.get()))
      trace.push_back(static_cast<char>(c));
    return trace;
  }

  const std::string path_ = dir_.File("File.dat");
};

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

class Trace : public TracedFile, public testing::WithParamInterface<TraceRow> {};

TEST_P(Trace, ShowsWhatTheCallReallyDid) {
  const TraceRow& row = GetParam();
  ScriptedFileServices faults(SystemFileServices(), {row.fault});
  const std::string trace = TraceOf(faults, [&](TRecordFile& file) {
    std::int32_t value = 0;
    if (row.write) {
      file.WriteRecord(5);
    } else {
      file.ReadRecord(value);
    }
  });
  EXPECT_EQ(trace, "open " + path_ + "\n" + row.traceLine + "close\n");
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

class EndTrace : public TracedFile, public testing::WithParamInterface<EndTraceRow> {};

TEST_P(EndTrace, ShowsEachQuery) {
  const EndTraceRow& row = GetParam();
  ScriptedFileServices faults(SystemFileServices());
  if (row.fault)
    faults.Add(*row.fault);
  const std::string trace = TraceOf(faults, [&](TRecordFile& file) {
    file.SeekRecord(row.record);
    ASSERT_EQ(PendingIOCode(), 0);
    file.AtEnd();
  });
  EXPECT_EQ(trace, "open " + path_ + "\nseek to record " + std::to_string(row.record) + "\n" +
                       row.traceLines + "close\n");
}

INSTANTIATE_TEST_SUITE_P(Cli, EndTrace, testing::ValuesIn(kEndTraceRows), RowName());

}  // namespace
}  // namespace tf::test
