// The transform command on a real data file: the worked examples with their output lines and
// File.dat bytes, the edge cases of bounds and wrapping, inputs in other forms coming back in
// plain decimal, a second run, and (through the counting decorator) how often a completed run
// opens, reads and writes the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <numeric>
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

// Gives each value the plain decimal text that std::to_string makes. The tests use it both for the
// input lines and for the expected output lines, so a table row needs only numbers.
std::vector<std::string> Texts(const std::vector<std::int32_t>& values) {
  std::vector<std::string> texts;
  texts.reserve(values.size());
  for (const std::int32_t value : values)
    texts.push_back(std::to_string(value));
  return texts;
}

// One run as numbers: the records typed in and the records expected both in the listing and in
// File.dat. The two vectors have equal length, because a run overwrites records but adds or drops
// none.
struct Example {
  const char* name;
  std::vector<std::int32_t> input;
  std::vector<std::int32_t> output;
};

// The records strictly between the first smallest and the first largest value, whichever comes
// first, each become the sum of that span. In {5, 1, 5, 0} the first 5 is at position 1 and the 0
// at 4, so positions 2 and 3 both become 1 + 5 = 6; taking the later 5 would leave an empty span.
// Sums wrap at 32 bits: 2000000000 twice is 4000000000, less 4294967296 gives -294967296.
const std::vector<Example> kExamples{
    // the worked examples
    {"SpanBetweenSmallestAndLargest", {3, 1, 4, 1, 5, 9, 2, 6}, {3, 1, 10, 10, 10, 9, 2, 6}},
    {"OneLine", {5}, {5}},
    {"AllEqual", {2, 2, 2}, {2, 2, 2}},
    {"AdjacentLargestThenSmallest", {7, -1}, {7, -1}},
    {"SmallestFirst", {1, 5, 3, 8, 2}, {1, 8, 8, 8, 2}},
    {"LargestFirst", {9, 2, 4, 1, 7}, {9, 6, 6, 1, 7}},
    {"RepeatedMaximumInsideTheSpan", {5, 1, 5, 0}, {5, 6, 6, 0}},
    {"SumWraps", {0, 2000000000, 2000000000, 2147483647}, {0, -294967296, -294967296, 2147483647}},
    // more bounds
    {"AdjacentSmallestThenLargest", {4, 0, 9, 6}, {4, 0, 9, 6}},
    {"RepeatedMinimumOutsideTheSpan", {1, 9, 1, 3}, {1, 9, 1, 3}},
    {"NegativesOnlyAdjacent", {-3, -7, -1, -9, -2}, {-3, -7, -1, -9, -2}},
    {"NegativeSum", {10, -5, -6, -7, -20}, {10, -18, -18, -18, -20}},
    {"ExtremesAtBothEnds", {INT32_MIN, 0, 0, INT32_MAX}, {INT32_MIN, 0, 0, INT32_MAX}},
    {"SumWrapsBelow",
     {5, -2000000000, -2000000000, -2147483647},
     {5, 294967296, 294967296, -2147483647}},
};

class TransformTest : public TemporaryDirectoryTest {
 protected:
  // The pending I/O code is kept outside the fixture and outlives a test, so it is cleared here to
  // keep one test's error from showing up in the next.
  void TearDown() override { SetPendingIOCode(0); }

  // Can be built from dir_ in its initializer because the base class, which holds dir_, is
  // constructed first.
  std::string path_ = dir_.File("File.dat");
};

class TransformExample : public TransformTest, public testing::WithParamInterface<Example> {};

TEST_P(TransformExample, ListsTheTransformedFile) {
  const Example& example = GetParam();
  TRecordFile file;
  VectorInputLines input(Texts(example.input));
  // Starts with a stale line, so the comparison below also proves that a run replaces earlier
  // output and doesn't append to it.
  VectorOutputLines output({"left from before"});
  RunTransform(file, input, output, path_);
  EXPECT_EQ(output.Lines(), Texts(example.output));
  EXPECT_EQ(ReadFileBytes(path_), LittleEndianRecords(example.output));
  EXPECT_EQ(input.CountCalls(), 1);
  // The indexes 0 to n - 1, each once: the run must fetch every line a single time and in order.
  std::vector<std::int64_t> inOrder(example.input.size());
  std::iota(inOrder.begin(), inOrder.end(), 0);
  EXPECT_EQ(input.FetchedIndexes(), inOrder);
  // Left Open at the end of the file, nothing pending.
  EXPECT_EQ(file.State(), FileState::Open);
  // AtEnd does file calls of its own, so the pending code is checked after it and covers it too.
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ(PendingIOCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Transform, TransformExample, testing::ValuesIn(kExamples), RowName());

// Spells the bytes out instead of building them with LittleEndianRecords, so that a mistake in
// that helper can't hide a wrong file layout. Each record is four bytes, lowest first: 10 is 0A 00
// 00 00.
TEST_F(TransformTest, FirstWorkedExampleLeavesTheseBytes) {
  TRecordFile file;
  VectorInputLines input({"3", "1", "4", "1", "5", "9", "2", "6"});
  VectorOutputLines output;
  RunTransform(file, input, output, path_);
  EXPECT_EQ(ReadFileBytes(path_),
            (Bytes{0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00,
                   0x00, 0x0A, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x09, 0x00,
                   0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00}));
}

// The only record is both smallest and largest, so nothing is overwritten, and the file is that
// one record with no header or trailer.
TEST_F(TransformTest, OneLineFiveLeavesFourBytes) {
  TRecordFile file;
  VectorInputLines input({"5"});
  VectorOutputLines output;
  RunTransform(file, input, output, path_);
  EXPECT_EQ(ReadFileBytes(path_), (Bytes{0x05, 0x00, 0x00, 0x00}));
}

TEST_F(TransformTest, OtherFormsComeBackInPlainDecimal) {
  TRecordFile file;
  // These read as 12, 5, 255, 0, 7, 16 and -1, so the span sums to 0 + 7 + 16 = 23.
  VectorInputLines input({" 12", "+5", "$FF", "-0", "007", "x10", "-$1"});
  VectorOutputLines output;
  RunTransform(file, input, output, path_);  // 255 at 3 and -1 at 7 bound the span 4..6
  EXPECT_EQ(output.Lines(), (std::vector<std::string>{"12", "5", "255", "23", "23", "23", "-1"}));
}

// The second input is shorter than the first, so any of the eight earlier records left in the file
// would show in its bytes. The same file variable is reused while still Open from the first run.
TEST_F(TransformTest, ASecondRunStartsFromAnEmptiedFile) {
  TRecordFile file;
  VectorInputLines first({"3", "1", "4", "1", "5", "9", "2", "6"});
  VectorOutputLines output;
  RunTransform(file, first, output, path_);
  VectorInputLines second({"8", "-4"});
  RunTransform(file, second, output, path_);
  EXPECT_EQ(output.Lines(), (std::vector<std::string>{"8", "-4"}));
  EXPECT_EQ(ReadFileBytes(path_), LittleEndianRecords({8, -4}));
  EXPECT_EQ(file.State(), FileState::Open);
}

// With no input lines the first run raises an error and leaves the file variable Open. The next
// run with that variable must neither stumble over that state nor raise the old error again.
TEST_F(TransformTest, ASecondRunAfterAFailedOneReportsOnlyItsOwnErrors) {
  TRecordFile file;
  VectorInputLines empty({});
  VectorOutputLines output;
  EXPECT_THROW(RunTransform(file, empty, output, path_), EInOutError);
  VectorInputLines good({"1", "2"});
  EXPECT_NO_THROW(RunTransform(file, good, output, path_));
  EXPECT_EQ(output.Lines(), (std::vector<std::string>{"1", "2"}));
}

TEST_F(TransformTest, TheWindowsCommandUsesFileDatInTheCurrentFolder) {
  // The current folder belongs to the whole process, so it is saved here and put back before the
  // checks, which reach the file through the test folder's path.
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir_.Path());
  VectorInputLines input({"2", "1"});
  VectorOutputLines output;
  RunTransform(input, output);
  std::filesystem::current_path(previous);
  EXPECT_EQ(output.Lines(), (std::vector<std::string>{"2", "1"}));
  EXPECT_EQ(ReadFileBytes(dir_.Path() / "File.dat"), LittleEndianRecords({2, 1}));
  // This overload takes no file variable; it works on the shared one that DataFile() returns,
  // which stays Open after the run.
  EXPECT_EQ(DataFile().State(), FileState::Open);
  DataFile().Associate("File.dat");  // releases the handle before the folder goes
}

struct CountedRun {
  const char* name;
  std::vector<std::int32_t> input;
  // For {1, 5, 3, 8, 2} the bounds are at positions 1 and 4, so c = 4 - 1 - 1 = 2. With all values
  // equal both bounds are the same position, which gives -1.
  std::int64_t span;  // c = hi - lo - 1, negative when all values are equal
};

const std::vector<CountedRun> kCountedRuns{
    {"OneLine", {5}, -1},
    {"AllEqual", {2, 2, 2}, -1},
    {"Adjacent", {7, -1}, 0},
    {"SpanOfTwo", {1, 5, 3, 8, 2}, 2},
    {"SpanOfThree", {3, 1, 4, 1, 5, 9, 2, 6}, 3},
    {"SpanOfAllButTheEnds", {0, 4, 4, 4, 4, 4, 4, 9}, 6},
};

class TransformCounts : public TransformTest, public testing::WithParamInterface<CountedRun> {};

TEST_P(TransformCounts, OpensSixTimesAndMovesOneRecordPerCall) {
  const CountedRun& run = GetParam();
  const auto n = static_cast<std::int64_t>(run.input.size());
  const std::int64_t c = std::max<std::int64_t>(run.span, 0);
  ScriptedFileServices counting(SystemFileServices());
  TRecordFile file(counting);
  VectorInputLines input(Texts(run.input));
  VectorOutputLines output;
  RunTransform(file, input, output, path_);
  EXPECT_EQ(counting.Calls(FileOperation::Open), 6);
  EXPECT_EQ(counting.Creates(), 1);
  EXPECT_EQ(counting.Calls(FileOperation::Read), 3 * n + c);
  EXPECT_EQ(counting.Calls(FileOperation::Write), n + c);
  EXPECT_EQ(counting.Calls(FileOperation::Seek), 2) << "both span passes seek, empty or not";
  // n end tests in each scan and n + 1 in the listing, the last of each at the end. Where the
  // system answers the bytes left, each end test asks that, and the last also the position and
  // the length; elsewhere each asks for the position and the length, after one refused query
  // of each pass.
  const std::int64_t endTests = 3 * n + 1;
  const bool oneQuery = SystemAnswersBytesLeft();
  EXPECT_EQ(counting.Calls(FileOperation::BytesLeft), oneQuery ? endTests : 3);
  EXPECT_EQ(counting.Calls(FileOperation::Position), oneQuery ? 3 : endTests);
  EXPECT_EQ(counting.Calls(FileOperation::Length), oneQuery ? 3 : endTests);
  EXPECT_EQ(counting.OpenHandles(), 1) << "each open replaces the one before";
}

INSTANTIATE_TEST_SUITE_P(Transform, TransformCounts, testing::ValuesIn(kCountedRuns), RowName());

}  // namespace
}  // namespace tf::test
