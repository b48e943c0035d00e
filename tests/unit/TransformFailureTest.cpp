// What a stopped run leaves behind: one row per place where the transform command can stop,
// driven by a fault planned on one call of the file services (or by the input itself), with
// the error, the bytes of the real File.dat, the output lines and the file variable's state.
//
// Call numbers for the input 3 1 4 1 5 9 2 6 (n = 8, span positions 3 to 5, c = 3):
//   Open      1 create, 2 first scan, 3 second scan, 4 sum, 5 overwrite, 6 listing
//   Write     1-8 input, 9-11 overwrite
//   Read      1-8 first scan, 9-16 second scan, 17-19 sum, 20-27 listing
//   Seek      1 sum, 2 overwrite
// and the end tests, 1-8 first scan, 9-16 second scan, 17-25 listing: where the system answers
// the bytes left (Linux), BytesLeft 1-25 and Position/Length 1, 2, 3 at the last end test of each
// pass; elsewhere (Windows) Position/Length 1-25 and BytesLeft 1, 2, 3, refused, at the first.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/CheckIO.h"
#include "core/Exception.h"
#include "core/RecordFile.h"
#include "core/Transform.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RowName.h"
#include "tests/support/ScriptedFileServices.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/VectorLines.h"

namespace tf::test {
namespace {

using ::tf::test::PrintTo;  // GoogleTest prints this file's rows by their names

const std::vector<std::string> kInput{"3", "1", "4", "1", "5", "9", "2", "6"};
const std::vector<std::int32_t> kInputRecords{3, 1, 4, 1, 5, 9, 2, 6};
const std::vector<std::int32_t> kTransformed{3, 1, 10, 10, 10, 9, 2, 6};
const Bytes kOldFile{0xDE, 0xAD, 0xBE};  // what File.dat held before the run

struct StoppedRun {
  const char* name;
  std::vector<std::string> input;
  std::optional<FileFault> fault;
  std::optional<IOCode> code;  // EInOutError with this code; nullopt: EConvertError
  std::string message;
  Bytes fileBytes;
  std::vector<std::string> output;
  FileState state;
  std::int64_t linesFetched;
  // The same stop where the end test asks for the position and the length alone, if the call
  // is numbered otherwise there.
  std::optional<FileFault> faultByPositionAndLength = std::nullopt;
};

using Op = FileOperation;
constexpr std::nullopt_t kNoFault = std::nullopt;
constexpr std::nullopt_t kConversion = std::nullopt;
constexpr FileState kOpen = FileState::Open;
constexpr FileState kClosed = FileState::Closed;
const Bytes kInputBytes = LittleEndianRecords(kInputRecords);
const Bytes kTransformedBytes = LittleEndianRecords(kTransformed);

// clang-format off
const std::vector<StoppedRun> kStoppedRuns{
    // step 3: the create fails; the old file stays as it was
    {"CreateDenied", kInput, FileFault::Failing(Op::Open, 1, 5),
     5, "File access denied", kOldFile, {}, kClosed, 0},
    {"CreateSharingViolation", kInput, FileFault::Failing(Op::Open, 1, 32),
     32, "I/O error 32", kOldFile, {}, kClosed, 0},
    // step 4: a bad line i leaves i records; the later lines are never fetched
    {"BadLineInTheMiddle", {"1", "x", "3"}, kNoFault,
     kConversion, "'x' is not a valid integer value", LittleEndianRecords({1}), {}, kOpen, 2},
    {"EmptyFirstLine", {"", "5"}, kNoFault,
     kConversion, "'' is not a valid integer value", {}, {}, kOpen, 1},
    {"BadLastLine", {"1", "2", "3 "}, kNoFault,
     kConversion, "'3 ' is not a valid integer value", LittleEndianRecords({1, 2}), {}, kOpen, 3},
    // step 4: a write fails
    {"InputWriteDiskFull", kInput, FileFault::Failing(Op::Write, 3, 112),
     112, "I/O error 112", LittleEndianRecords({3, 1}), {}, kOpen, 3},
    {"InputWriteShort", kInput, FileFault::Short(Op::Write, 2, 2),
     101, "Disk full", Bytes{0x03, 0x00, 0x00, 0x00, 0x01, 0x00}, {}, kOpen, 2},
    // step 5.2: no input lines
    {"NoInputLines", {}, kNoFault,
     100, "Read beyond end of file", {}, {}, kOpen, 0},
    // steps 5 to 8: the input records stay as written
    {"FirstScanOpenFails", kInput, FileFault::Failing(Op::Open, 2, 4),
     4, "Too many open files", kInputBytes, {}, kClosed, 8},
    {"FirstScanFirstReadShort", kInput, FileFault::Short(Op::Read, 1, 0),
     100, "Read beyond end of file", kInputBytes, {}, kOpen, 8},
    {"FirstScanReadFails", kInput, FileFault::Failing(Op::Read, 5, 1117),
     1117, "I/O error 1117", kInputBytes, {}, kOpen, 8},
    {"FirstScanThirdEndTestFails", kInput, FileFault::Failing(Op::BytesLeft, 3, 6),
     6, "I/O error 6", kInputBytes, {}, kOpen, 8, FileFault::Failing(Op::Position, 3, 6)},
    {"FirstScanLastEndTestPositionFails", kInput, FileFault::Failing(Op::Position, 1, 6),
     6, "I/O error 6", kInputBytes, {}, kOpen, 8, FileFault::Failing(Op::Position, 8, 6)},
    {"SecondScanOpenFails", kInput, FileFault::Failing(Op::Open, 3, 2),
     2, "File not found", kInputBytes, {}, kClosed, 8},
    {"SecondScanFourthEndTestFails", kInput, FileFault::Failing(Op::BytesLeft, 12, 1117),
     1117, "I/O error 1117", kInputBytes, {}, kOpen, 8, FileFault::Failing(Op::Length, 12, 1117)},
    {"SecondScanLastEndTestLengthFails", kInput, FileFault::Failing(Op::Length, 2, 1117),
     1117, "I/O error 1117", kInputBytes, {}, kOpen, 8, FileFault::Failing(Op::Length, 16, 1117)},
    {"SumOpenFails", kInput, FileFault::Failing(Op::Open, 4, 5),
     5, "File access denied", kInputBytes, {}, kClosed, 8},
    {"SumSeekFails", kInput, FileFault::Failing(Op::Seek, 1, 87),
     87, "I/O error 87", kInputBytes, {}, kOpen, 8},
    {"SumReadFails", kInput, FileFault::Failing(Op::Read, 18, 1117),
     1117, "I/O error 1117", kInputBytes, {}, kOpen, 8},
    // step 9: the span records before the failing write already hold the sum
    {"OverwriteOpenFails", kInput, FileFault::Failing(Op::Open, 5, 5),
     5, "File access denied", kInputBytes, {}, kClosed, 8},
    {"OverwriteSeekFails", kInput, FileFault::Failing(Op::Seek, 2, 87),
     87, "I/O error 87", kInputBytes, {}, kOpen, 8},
    {"OverwriteFirstWriteFails", kInput, FileFault::Failing(Op::Write, 9, 112),
     112, "I/O error 112", kInputBytes, {}, kOpen, 8},
    {"OverwriteLastWriteFails", kInput, FileFault::Failing(Op::Write, 11, 112),
     112, "I/O error 112", LittleEndianRecords({3, 1, 10, 10, 5, 9, 2, 6}), {}, kOpen, 8},
    // step 10: the lines of the records listed before the failure
    {"ListOpenFails", kInput, FileFault::Failing(Op::Open, 6, 4),
     4, "Too many open files", kTransformedBytes, {}, kClosed, 8},
    {"ListFirstReadShort", kInput, FileFault::Short(Op::Read, 20, 2),
     100, "Read beyond end of file", kTransformedBytes, {}, kOpen, 8},
    {"ListThirdReadFails", kInput, FileFault::Failing(Op::Read, 22, 1117),
     1117, "I/O error 1117", kTransformedBytes, {"3", "1"}, kOpen, 8},
    {"ListFifthAtEndFails", kInput, FileFault::Failing(Op::BytesLeft, 21, 6),
     6, "I/O error 6", kTransformedBytes, {"3", "1", "10", "10"}, kOpen, 8,
     FileFault::Failing(Op::Position, 21, 6)},
    {"ListLastAtEndFails", kInput, FileFault::Failing(Op::Length, 3, 1117),
     1117, "I/O error 1117", kTransformedBytes, {"3", "1", "10", "10", "10", "9", "2", "6"},
     kOpen, 8, FileFault::Failing(Op::Length, 25, 1117)},
    {"ListLastAtEndBytesLeftFails", kInput, FileFault::Failing(Op::BytesLeft, 25, 6),
     6, "I/O error 6", kTransformedBytes, {"3", "1", "10", "10", "10", "9", "2", "6"},
     kOpen, 8, FileFault::Failing(Op::Position, 25, 6)},
};
// clang-format on

class TransformStopped : public TemporaryDirectoryTest,
                         public testing::WithParamInterface<StoppedRun> {
 protected:
  void TearDown() override { SetPendingIOCode(0); }
};

TEST_P(TransformStopped, LeavesWhatTheRunHadDone) {
  const StoppedRun& row = GetParam();
  const std::string path = dir_.File("File.dat");
  WriteFileBytes(path, kOldFile);
  ScriptedFileServices services(SystemFileServices());
  const std::optional<FileFault> fault = row.faultByPositionAndLength && !SystemAnswersBytesLeft()
                                             ? row.faultByPositionAndLength
                                             : row.fault;
  if (fault)
    services.Add(*fault);
  TRecordFile file(services);
  VectorInputLines input(row.input);
  VectorOutputLines output({"left from before"});

  try {
    RunTransform(file, input, output, path);
    ADD_FAILURE() << "the run completed";
  } catch (const EInOutError& error) {
    EXPECT_EQ(std::optional<IOCode>(error.Code()), row.code) << error.Message();
    EXPECT_EQ(error.Message(), row.message);
  } catch (const EConvertError& error) {
    EXPECT_EQ(row.code, kConversion) << "conversion error: " << error.Message();
    EXPECT_EQ(error.Message(), row.message);
  }

  if (fault) {
    EXPECT_EQ(services.FaultsInjected(), 1) << "the run never reached " << *fault;
  }
  EXPECT_EQ(ReadFileBytes(path), row.fileBytes);
  EXPECT_EQ(output.Lines(), row.output);
  EXPECT_EQ(file.State(), row.state);
  EXPECT_EQ(static_cast<std::int64_t>(input.FetchedIndexes().size()), row.linesFetched);
  EXPECT_EQ(PendingIOCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Transform, TransformStopped, testing::ValuesIn(kStoppedRuns), RowName());

}  // namespace
}  // namespace tf::test
