// The record file on a real temporary directory: byte layout, state rules, the misuse codes,
// short reads and writes, positions and the end, and the pending code's rules. Failures that a
// real disk cannot be made to show on demand come from the fault-injecting decorator.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <tuple>

#include "core/CheckIO.h"
#include "core/Exception.h"
#include "core/RecordFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RowName.h"
#include "tests/support/ScriptedFileServices.h"
#include "tests/support/TemporaryDirectory.h"

namespace tf::test {
namespace {

using ::tf::test::PrintTo;  // GoogleTest prints this file's rows by their names

// Put into the target variable before a read, so that a test can tell a failed read, which must
// leave the variable alone, from one that stored a partial or zero value.
constexpr std::int32_t kUntouched = 0x5EED5EED;

// The code and text that CheckIO raises for the pending code, or nullopt when none is pending.
struct RaisedIOError {
  IOCode code;
  std::string message;
  // The tests compare the optional from Check() with a plain RaisedIOError. An empty optional
  // equals no value, so an error that was expected but never raised fails the comparison instead
  // of passing unnoticed.
  friend bool operator==(const RaisedIOError&, const RaisedIOError&) = default;
  friend std::ostream& operator<<(std::ostream& out, const RaisedIOError& error) {
    return out << error.code << " \"" << error.message << "\"";
  }
};

// Turns the throwing check into a value that EXPECT_EQ can compare. CheckIO clears the code as it
// raises it, so a second call right after a failure gives nullopt. An exception of another type is
// not caught here and fails the test.
std::optional<RaisedIOError> Check() {
  try {
    CheckIO();
  } catch (const EInOutError& error) {
    return RaisedIOError{error.Code(), error.Message()};
  }
  return std::nullopt;
}

class RecordFileTest : public TemporaryDirectoryTest {
 protected:
  // The pending code lives outside file_ and outlasts it, so it is reset at both ends: a code left
  // by one test would otherwise be raised by the first Check() of the next.
  void SetUp() override { SetPendingIOCode(0); }
  void TearDown() override { SetPendingIOCode(0); }

  // Associates the data file and creates it holding `values`, leaving it Open.
  void CreateWith(const std::vector<std::int32_t>& values) {
    // After the last write the position is behind the last record. A further WriteRecord therefore
    // appends, and a test that wants to read needs OpenExisting or a seek first.
    file_.Associate(path_);
    file_.CreateEmpty(4);
    ASSERT_EQ(Check(), std::nullopt);
    for (const std::int32_t value : values) {
      file_.WriteRecord(value);
      ASSERT_EQ(Check(), std::nullopt);
    }
  }

  std::string path_ = dir_.File("File.dat");
  // Declared before file_ because file_ works through it: faults added later reach file_'s calls,
  // and file_ must be destroyed first so that its handle can still be closed through these
  // services.
  ScriptedFileServices services_{SystemFileServices()};
  TRecordFile file_{services_};
};

TEST_F(RecordFileTest, WritesLittleEndianRecordsVisibleAtOnce) {
  CreateWith({1, -2, 300});
  // Still Open: nothing is held back in the program.
  EXPECT_EQ(ReadFileBytes(path_),
            (Bytes{0x01, 0x00, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0x2C, 0x01, 0x00, 0x00}));
}

TEST_F(RecordFileTest, ReadsBackWhatWasWritten) {
  // The two extremes show that the sign bit and all four bytes survive the round trip.
  CreateWith({1, -2, 300, INT32_MIN, INT32_MAX});
  file_.OpenExisting(4);
  ASSERT_EQ(Check(), std::nullopt);
  for (const std::int32_t expected : {1, -2, 300, INT32_MIN, INT32_MAX}) {
    std::int32_t value = kUntouched;
    file_.ReadRecord(value);
    ASSERT_EQ(Check(), std::nullopt);
    EXPECT_EQ(value, expected);
  }
}

TEST_F(RecordFileTest, OpenExistingKeepsContentAndStartsAtTheFirstRecord) {
  CreateWith({7, 8});
  file_.OpenExisting(4);  // on an Open variable: a fresh handle at position 0
  ASSERT_EQ(Check(), std::nullopt);
  std::int32_t value = kUntouched;
  file_.ReadRecord(value);
  EXPECT_EQ(Check(), std::nullopt);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(ReadFileBytes(path_), LittleEndianRecords({7, 8}));
}

TEST_F(RecordFileTest, CreateEmptyCutsAFileOfAnyLength) {
  file_.Associate(path_);
  // The lengths cover an empty file, less than a record, exactly one record, one and a half
  // records, and one byte past 4096.
  for (const std::size_t length : {0UL, 1UL, 4UL, 6UL, 4097UL}) {
    SCOPED_TRACE(length);
    WriteFileBytes(path_, Bytes(length, 0x55));
    file_.CreateEmpty(4);  // on an Open variable from the second round on
    ASSERT_EQ(Check(), std::nullopt);
    EXPECT_EQ(ReadFileBytes(path_).size(), 0U);
    // The new handle starts at offset 0. Had the position of the previous round survived, this
    // record would land at offset 4 and leave a gap in front of it.
    file_.WriteRecord(9);
    ASSERT_EQ(Check(), std::nullopt);
    EXPECT_EQ(ReadFileBytes(path_), LittleEndianRecords({9}));
  }
}

TEST_F(RecordFileTest, StatesFollowAssociateAndTheOpens) {
  EXPECT_EQ(file_.State(), FileState::Unassigned);
  file_.Associate(path_);
  EXPECT_EQ(file_.State(), FileState::Closed);
  EXPECT_EQ(file_.Name(), path_);
  file_.CreateEmpty(4);
  EXPECT_EQ(file_.State(), FileState::Open);
  file_.OpenExisting(4);
  EXPECT_EQ(file_.State(), FileState::Open);
  file_.Associate(path_);
  EXPECT_EQ(file_.State(), FileState::Closed);
  EXPECT_EQ(Check(), std::nullopt);
}

TEST_F(RecordFileTest, OpenExistingOnAMissingFileGivesCode2AndLeavesClosed) {
  CreateWith({1});
  std::error_code removal;
  std::filesystem::remove(path_, removal);
  if (removal)
    GTEST_SKIP() << "this system does not delete a file while a handle on it is open, as the "
                    "data file's opens share reading and writing but not deletion: "
                 << removal.message();
  file_.OpenExisting(4);  // from Open: the old handle is closed, the new open fails
  EXPECT_EQ(Check(), (RaisedIOError{2, "File not found"}));
  EXPECT_EQ(file_.State(), FileState::Closed);
  EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_F(RecordFileTest, AFailingOpenLeavesClosed) {
  CreateWith({1});
  // The fault hits the second Open. The first was made by CreateWith, so CreateEmpty below is the
  // call that meets code 32, which has no text of its own and gets the generic message.
  services_.Add(FileFault::Failing(FileOperation::Open, 2, 32));
  file_.CreateEmpty(4);
  EXPECT_EQ(Check(), (RaisedIOError{32, "I/O error 32"}));
  EXPECT_EQ(file_.State(), FileState::Closed);
  // The cut belongs to the open: when that fails, the old record is still there.
  EXPECT_EQ(ReadFileBytes(path_), LittleEndianRecords({1}));
}

// Operations on a variable that is not Open, from each of the two states where that happens.
enum class Operation { CreateEmpty, OpenExisting, ReadRecord, WriteRecord, SeekRecord, AtEnd };

struct MisuseRow {
  const char* name;
  bool associated;  // false: Unassigned; true: Closed after Associate
  Operation operation;
  IOCode code;
  const char* message;
};

// Closed has no rows for CreateEmpty and OpenExisting because both are valid there. WriteRecord
// reports 5 where the other record operations report 103, in both states.
constexpr std::array kMisuses{
    MisuseRow{"UnassignedCreateEmpty", false, Operation::CreateEmpty, 102, "I/O error 102"},
    MisuseRow{"UnassignedOpenExisting", false, Operation::OpenExisting, 102, "I/O error 102"},
    MisuseRow{"UnassignedReadRecord", false, Operation::ReadRecord, 103, "I/O error 103"},
    MisuseRow{"UnassignedWriteRecord", false, Operation::WriteRecord, 5, "File access denied"},
    MisuseRow{"UnassignedSeekRecord", false, Operation::SeekRecord, 103, "I/O error 103"},
    MisuseRow{"UnassignedAtEnd", false, Operation::AtEnd, 103, "I/O error 103"},
    MisuseRow{"ClosedReadRecord", true, Operation::ReadRecord, 103, "I/O error 103"},
    MisuseRow{"ClosedWriteRecord", true, Operation::WriteRecord, 5, "File access denied"},
    MisuseRow{"ClosedSeekRecord", true, Operation::SeekRecord, 103, "I/O error 103"},
    MisuseRow{"ClosedAtEnd", true, Operation::AtEnd, 103, "I/O error 103"},
};

class RecordFileMisuse : public RecordFileTest, public testing::WithParamInterface<MisuseRow> {};

TEST_P(RecordFileMisuse, FailsWithItsCodeAndTouchesNothing) {
  const MisuseRow& row = GetParam();
  // The file exists with content even for the Unassigned rows, so an operation that got through by
  // mistake would have something to change.
  WriteFileBytes(path_, LittleEndianRecords({4, 5}));
  if (row.associated)
    file_.Associate(path_);
  const FileState before = file_.State();
  std::int32_t value = kUntouched;
  switch (row.operation) {
    case Operation::CreateEmpty:
      file_.CreateEmpty(4);
      break;
    case Operation::OpenExisting:
      file_.OpenExisting(4);
      break;
    case Operation::ReadRecord:
      file_.ReadRecord(value);
      break;
    case Operation::WriteRecord:
      file_.WriteRecord(1);
      break;
    case Operation::SeekRecord:
      file_.SeekRecord(0);
      break;
    case Operation::AtEnd:
      file_.AtEnd();
      break;
  }
  EXPECT_EQ(Check(), (RaisedIOError{row.code, row.message}));
  EXPECT_EQ(file_.State(), before);
  EXPECT_EQ(value, kUntouched);
  EXPECT_EQ(ReadFileBytes(path_), LittleEndianRecords({4, 5}));
  for (const FileOperation operation :
       {FileOperation::Open, FileOperation::Read, FileOperation::Write, FileOperation::Seek}) {
    // The misuse must be found from the variable's state alone, before any call is made. This also
    // shows that Associate opens nothing by itself.
    EXPECT_EQ(services_.Calls(operation), 0) << operation << " reached the system";
  }
}

INSTANTIATE_TEST_SUITE_P(RecordFile, RecordFileMisuse, testing::ValuesIn(kMisuses), RowName());

TEST_F(RecordFileTest, ReadingAnEmptyFileGivesCode100) {
  CreateWith({});
  file_.OpenExisting(4);
  ASSERT_EQ(Check(), std::nullopt);
  EXPECT_TRUE(file_.AtEnd());
  std::int32_t value = kUntouched;
  file_.ReadRecord(value);
  EXPECT_EQ(Check(), (RaisedIOError{100, "Read beyond end of file"}));
  EXPECT_EQ(value, kUntouched);
  // A read past the end is an error of that one call and does not close the file.
  EXPECT_EQ(file_.State(), FileState::Open);
}

TEST_F(RecordFileTest, ReadingAfterTheLastRecordGivesCode100) {
  CreateWith({1, 2});
  file_.OpenExisting(4);
  std::int32_t value = 0;
  file_.ReadRecord(value);
  file_.ReadRecord(value);
  // One check covers both reads: a success does not clear an earlier pending code, so a failure of
  // the first read would still show here.
  ASSERT_EQ(Check(), std::nullopt);
  file_.ReadRecord(value);
  EXPECT_EQ(Check(), (RaisedIOError{100, "Read beyond end of file"}));
}

TEST_F(RecordFileTest, SixByteFileEndsAfterItsOneWholeRecord) {
  WriteFileBytes(path_, {0x2C, 0x01, 0x00, 0x00, 0xAB, 0xCD});
  file_.Associate(path_);
  file_.OpenExisting(4);
  ASSERT_EQ(Check(), std::nullopt);
  EXPECT_FALSE(file_.AtEnd());
  std::int32_t value = kUntouched;
  file_.ReadRecord(value);
  ASSERT_EQ(Check(), std::nullopt);
  EXPECT_EQ(value, 300);
  // The position is 4 and the length 6, which leaves 2 bytes, less than a record. A plain
  // comparison of position with length would say that more follows.
  EXPECT_TRUE(file_.AtEnd()) << "the 2 trailing bytes are no record";
  EXPECT_EQ(Check(), std::nullopt);
  value = kUntouched;
  file_.ReadRecord(value);  // gets the 2 bytes only
  EXPECT_EQ(Check(), (RaisedIOError{100, "Read beyond end of file"}));
  EXPECT_EQ(value, kUntouched);
}

TEST_F(RecordFileTest, SeekToEachRecordNumberPlacesTheFileThere) {
  CreateWith({10, 20, 30});
  file_.OpenExisting(4);
  struct Row {
    std::int64_t record = 0;
    bool atEnd = false;
    std::optional<std::int32_t> value;  // nullopt: the read fails with code 100
  };
  // The order jumps forward and back, so a seek counted from the current position instead of from
  // the start would reach the wrong record. Record 50 is offset 200 in a 12-byte file, so AtEnd
  // must hold beyond the end and not just exactly at it.
  constexpr std::array rows{
      Row{2, false, 30},           Row{0, false, 10}, Row{1, false, 20},
      Row{3, true, std::nullopt},   // the end itself is a valid position
      Row{50, true, std::nullopt},  // so is any position beyond it
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.record);
    file_.SeekRecord(row.record);
    ASSERT_EQ(Check(), std::nullopt);
    EXPECT_EQ(file_.AtEnd(), row.atEnd);
    ASSERT_EQ(Check(), std::nullopt);
    std::int32_t value = kUntouched;
    file_.ReadRecord(value);
    if (row.value) {
      EXPECT_EQ(Check(), std::nullopt);
      EXPECT_EQ(value, *row.value);
    } else {
      EXPECT_EQ(Check(), (RaisedIOError{100, "Read beyond end of file"}));
    }
  }
  EXPECT_EQ(ReadFileBytes(path_), LittleEndianRecords({10, 20, 30})) << "a seek grew the file";
}

TEST_F(RecordFileTest, RecordsPastFourGibibytesAreReachedExactly) {
  // Offsets past 2 GiB and 4 GiB would wrap in 32 bits and reach the wrong record. The file is
  // sparse, so only the written records take room on the disk.
  constexpr std::int64_t kFarRecord = 1'100'000'000;  // byte offset 4.4e9
  // The record number 1.1e9 still fits in 32 signed bits, but its offset 4,400,000,000 does not
  // fit in 32 bits at all. Wrapped, it would become 105,032,704, which is record 26,258,176.
  CreateWith({1});
  file_.SeekRecord(kFarRecord);
  file_.WriteRecord(7);
  ASSERT_EQ(Check(), std::nullopt);
  // The write makes the file end right after the far record, at 4,400,000,004 bytes. A wrapped
  // offset would give a much shorter file.
  EXPECT_EQ(std::filesystem::file_size(path_), static_cast<std::uintmax_t>(kFarRecord + 1) * 4);
  file_.OpenExisting(4);
  // Starting one record early lets two reads in a row cross from the gap into the written record,
  // which checks the position after a read as well as after the seek.
  file_.SeekRecord(kFarRecord - 1);
  EXPECT_FALSE(file_.AtEnd());
  std::int32_t value = kUntouched;
  file_.ReadRecord(value);
  EXPECT_EQ(value, 0) << "the gap reads as zeros";
  file_.ReadRecord(value);
  EXPECT_EQ(value, 7);
  EXPECT_TRUE(file_.AtEnd());
  EXPECT_EQ(Check(), std::nullopt);
}

TEST_F(RecordFileTest, WriteOverwritesInPlaceOrLengthens) {
  CreateWith({1, 2, 3});
  file_.OpenExisting(4);
  file_.SeekRecord(1);
  file_.WriteRecord(-1);
  // Record 3 starts at offset 12, exactly the old length, so this write appends, while the one at
  // record 1 replaced bytes 4 to 7.
  file_.SeekRecord(3);
  file_.WriteRecord(4);
  EXPECT_EQ(Check(), std::nullopt);
  EXPECT_EQ(ReadFileBytes(path_), LittleEndianRecords({1, -1, 3, 4}));
}

TEST_F(RecordFileTest, ShortWriteGivesCode101WithTheBytesThatWereWritten) {
  CreateWith({1});
  // The second Write, the one after CreateWith's, transfers 3 of the 4 bytes and reports success.
  // The record file must compare the count itself to notice the loss and raise 101.
  services_.Add(FileFault::Short(FileOperation::Write, 2, 3));
  file_.WriteRecord(-2);
  EXPECT_EQ(Check(), (RaisedIOError{101, "Disk full"}));
  EXPECT_EQ(file_.State(), FileState::Open);
  // The partial record is not taken back: the file stays at 7 bytes, with the first three bytes of
  // -2 at its end.
  EXPECT_EQ(ReadFileBytes(path_), (Bytes{0x01, 0x00, 0x00, 0x00, 0xFE, 0xFF, 0xFF}));
}

TEST_F(RecordFileTest, FailingCallsPassTheirCodeAndKeepTheStateOpen) {
  struct Row {
    FileFault fault;
    std::function<void(TRecordFile&)> operation;
    RaisedIOError error;
  };
  const std::array rows{
      Row{FileFault::Failing(FileOperation::Write, 1, 112),
          [](TRecordFile& file) { file.WriteRecord(1); },
          {112, "I/O error 112"}},
      Row{FileFault::Failing(FileOperation::Read, 1, 1117),
          [](TRecordFile& file) {
            std::int32_t value = 0;
            file.ReadRecord(value);
          },
          {1117, "I/O error 1117"}},
      Row{FileFault::Short(FileOperation::Read, 1, 1),
          [](TRecordFile& file) {
            std::int32_t value = 0;
            file.ReadRecord(value);
          },
          {100, "Read beyond end of file"}},
      Row{FileFault::Failing(FileOperation::Seek, 1, 87),
          [](TRecordFile& file) { file.SeekRecord(1); },
          {87, "I/O error 87"}},
      // Each query of the end test; at the end, where the bytes left are settled by the
      // position and the length too.
      Row{FileFault::Failing(FileOperation::BytesLeft, 1, 6),
          [](TRecordFile& file) { file.AtEnd(); },
          {6, "I/O error 6"}},
      Row{FileFault::Failing(FileOperation::Position, 1, 6),
          [](TRecordFile& file) {
            file.SeekRecord(2);
            file.AtEnd();
          },
          {6, "I/O error 6"}},
      Row{FileFault::Failing(FileOperation::Length, 1, 5),
          [](TRecordFile& file) {
            file.SeekRecord(2);
            file.AtEnd();
          },
          {5, "File access denied"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.fault));
    WriteFileBytes(path_, LittleEndianRecords({6, 7}));
    ScriptedFileServices services(SystemFileServices(), {row.fault});
    TRecordFile file(services);
    file.Associate(path_);
    file.OpenExisting(4);
    ASSERT_EQ(Check(), std::nullopt);
    row.operation(file);
    EXPECT_EQ(services.FaultsInjected(), 1);
    EXPECT_EQ(Check(), row.error);
    EXPECT_EQ(file.State(), FileState::Open);
    EXPECT_EQ(ReadFileBytes(path_), LittleEndianRecords({6, 7}));
  }
}

TEST_F(RecordFileTest, EachRecordOperationIsOneSystemCall) {
  WriteFileBytes(path_, LittleEndianRecords({1, 2}));
  ScriptedFileServices counting(SystemFileServices());
  TRecordFile file(counting);
  file.Associate(path_);
  file.OpenExisting(4);
  std::int32_t value = 0;
  file.ReadRecord(value);
  file.WriteRecord(5);
  file.AtEnd();
  file.AtEnd();  // asks the system again: another writer may have changed the length
  file.SeekRecord(0);
  file.AtEnd();
  EXPECT_EQ(Check(), std::nullopt);
  EXPECT_EQ(counting.Calls(FileOperation::Open), 1);
  EXPECT_EQ(counting.Calls(FileOperation::Read), 1);
  EXPECT_EQ(counting.Calls(FileOperation::Write), 1);
  EXPECT_EQ(counting.Calls(FileOperation::Seek), 1);
  if (SystemAnswersBytesLeft()) {
    // One query an end test, and the position and the length for each one at the end.
    EXPECT_EQ(counting.Calls(FileOperation::BytesLeft), 3);
    EXPECT_EQ(counting.Calls(FileOperation::Position), 2);
    EXPECT_EQ(counting.Calls(FileOperation::Length), 2);
  } else {
    // Asked once for this handle, then the position and the length for each.
    EXPECT_EQ(counting.Calls(FileOperation::BytesLeft), 1);
    EXPECT_EQ(counting.Calls(FileOperation::Position), 3);
    EXPECT_EQ(counting.Calls(FileOperation::Length), 3);
  }
}

// The end test on both of its paths: the system's one query of the bytes left (where it has
// one), and the position and the length, forced by services that do not answer the query.
// Lengths past 2 GiB are sparse files; the query answers only the low 32 bits of what is left.
struct EndTestRow {
  const char* name;
  std::int64_t length;        // of the file, in bytes
  std::int64_t record;        // sought before the end test
  bool readFirst;             // a read of the record there (short at a partial record)
  std::int64_t lengthBefore;  // the file cut or grown to this before the end test; -1: not
  bool atEnd;
};

constexpr std::int64_t k2GiB = std::int64_t{1} << 31;
constexpr std::int64_t k4GiB = std::int64_t{1} << 32;

const EndTestRow kEndTests[] = {
    {"EmptyFile", 0, 0, false, -1, true},
    {"FirstOfTwoRecords", 8, 0, false, -1, false},
    {"LastOfTwoRecords", 8, 1, false, -1, false},
    {"AfterTheLastRecord", 8, 2, false, -1, true},
    {"PastTheEnd", 8, 10, false, -1, true},
    {"BeforeAPartialRecordAtTheEnd", 6, 0, false, -1, false},
    {"AtAPartialRecordAtTheEnd", 6, 1, false, -1, true},
    // The short read leaves the position inside a record: 2 bytes left there, but the file has
    // grown to two whole records and the position is in the first.
    {"PartialRecordReadThenGrownToAWholeOne", 6, 1, true, 8, false},
    // 4 GiB left reads as 0 bytes, and exactly 2 GiB as a negative count.
    {"FourGiBLeft", k4GiB + 8, 2, false, -1, false},
    {"TwoGiBLeft", k2GiB + 8, 2, false, -1, false},
    {"GrownByFourGiBAfterTheLastRecord", 8, 2, false, k4GiB + 8, false},
    // Positions past 2 GiB, where the answer could be off in both directions.
    {"LastRecordPastFourGiB", k4GiB + 8, (k4GiB + 4) / 4, false, -1, false},
    {"EndPastFourGiB", k4GiB + 8, (k4GiB + 8) / 4, false, -1, true},
    {"CutByFourGiBBelowThePosition", k4GiB + 8, (k4GiB + 8) / 4, false, 8, true},
};

struct EndTestPath {
  const char* name;
  bool forceFallback;
};

class EndTest : public TemporaryDirectoryTest,
                public testing::WithParamInterface<std::tuple<EndTestRow, EndTestPath>> {
 protected:
  void TearDown() override { SetPendingIOCode(0); }
};

TEST_P(EndTest, TellsTheEndByWholeRecords) {
  const auto& [row, path] = GetParam();
  const std::string data = dir_.File("File.dat");
  WriteFileBytes(data, {});
  std::filesystem::resize_file(data, static_cast<std::uintmax_t>(row.length));
  ScriptedFileServices services(SystemFileServices());
  if (path.forceFallback)
    services.Add(FileFault::Failing(FileOperation::BytesLeft, 1, io_code::kNotSupported));
  TRecordFile file(services);
  file.Associate(data);
  file.OpenExisting(4);
  file.SeekRecord(row.record);
  ASSERT_EQ(Check(), std::nullopt);
  if (row.readFirst) {
    std::int32_t value = kUntouched;
    file.ReadRecord(value);
    ASSERT_EQ(Check(), (RaisedIOError{100, "Read beyond end of file"}));
  }
  if (row.lengthBefore >= 0)
    std::filesystem::resize_file(data, static_cast<std::uintmax_t>(row.lengthBefore));
  EXPECT_EQ(file.AtEnd(), row.atEnd);
  EXPECT_EQ(Check(), std::nullopt);
  EXPECT_EQ(file.State(), FileState::Open);
}

INSTANTIATE_TEST_SUITE_P(
    RecordFile, EndTest,
    testing::Combine(testing::ValuesIn(kEndTests),
                     testing::Values(EndTestPath{"AsTheSystemAnswers", false},
                                     EndTestPath{"PositionAndLengthForced", true})),
    [](const auto& row) {
      return std::string(std::get<0>(row.param).name) + "_" + std::get<1>(row.param).name;
    });

TEST_F(RecordFileTest, AtEndSeesAnotherWriterLengthenTheFile) {
  CreateWith({1});
  file_.OpenExisting(4);
  std::int32_t value = 0;
  file_.ReadRecord(value);
  EXPECT_TRUE(file_.AtEnd());
  // The position stays at 4 while the length grows from 4 to 8. A length remembered from the open
  // or from the first AtEnd would still say the end was reached.
  WriteFileBytes(path_, LittleEndianRecords({1, 2}));
  EXPECT_FALSE(file_.AtEnd());
  EXPECT_EQ(Check(), std::nullopt);
}

TEST_F(RecordFileTest, PendingCodeRules) {
  CreateWith({1});
  file_.OpenExisting(4);

  // A success leaves an earlier pending code alone.
  SetPendingIOCode(7);
  std::int32_t value = 0;
  file_.ReadRecord(value);
  // The pending code does not stop the read either: it still moves past the only record, which is
  // why the next read fails with 100.
  EXPECT_EQ(PendingIOCode(), 7);

  // A later failure replaces an earlier one.
  file_.ReadRecord(value);
  EXPECT_EQ(PendingIOCode(), 100);

  // Once raised, the code is gone: the next check finds nothing.
  EXPECT_EQ(Check(), (RaisedIOError{100, "Read beyond end of file"}));
  EXPECT_EQ(PendingIOCode(), 0);
  EXPECT_EQ(Check(), std::nullopt);
}

}  // namespace
}  // namespace tf::test
