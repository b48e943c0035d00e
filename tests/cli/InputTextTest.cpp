// The companion's input lines over a real file that another program changes between the count
// and the fetching of the lines: the run must stop with a message that names the input and
// says it changed, never convert a line that was not counted or miss one that was.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/InputText.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RowName.h"
#include "tests/support/TemporaryDirectory.h"

namespace tf::test {
namespace {

using ::tf::test::PrintTo;

void WriteText(const std::filesystem::path& path, const std::string& text) {
  WriteFileBytes(path, Bytes(text.begin(), text.end()));
}

struct ChangeRow {
  const char* name;
  const char* after;                 // the file's text once it has been counted
  std::vector<std::string> fetched;  // the lines handed out before the error, or all three
  bool changed;
};

// Counted as the three lines 1, 2, 3.
const ChangeRow kChanges[] = {
    {"Unchanged", "1\n2\n3\n", {"1", "2", "3"}, false},
    {"SameLinesWithoutTheLastLineFeed", "1\n2\n3", {"1", "2", "3"}, false},
    // Found at the first line that is missing, or at the last line, before it is used.
    {"CutToFewerLines", "1\n2\n", {"1", "2"}, true},
    {"LinesAdded", "1\n2\n3\n4\n", {"1", "2"}, true},
    {"OneLineChangedInPlace", "1\n5\n3\n", {"1", "5"}, true},
    {"LineBreaksMoved", "12\n\n3\n", {"12", ""}, true},
    {"Emptied", "", {}, true},
};

class ChangedInput : public TemporaryDirectoryTest,
                     public testing::WithParamInterface<ChangeRow> {};

TEST_P(ChangedInput, StopsTheRunWithAMessageThatSaysSo) {
  const ChangeRow& row = GetParam();
  const std::filesystem::path path = dir_.Path() / "in.txt";
  WriteText(path, "1\n2\n3\n");
  const std::unique_ptr<InputLines> lines = cli::OpenInputLines(path.string());
  ASSERT_EQ(lines->Count(), 3);
  WriteText(path, row.after);  // the same file, cut and written again

  std::vector<std::string> fetched;
  std::optional<std::string> error;
  try {
    for (std::int64_t i = 0; i < 3; ++i)
      fetched.emplace_back(lines->Line(i));
  } catch (const cli::InputError& raised) {
    error = raised.Message();
  }
  if (row.changed) {
    EXPECT_EQ(error, "'" + path.string() + "' changed while it was being read");
  } else {
    EXPECT_EQ(error, std::nullopt);
  }
  EXPECT_EQ(fetched, row.fetched);
}

INSTANTIATE_TEST_SUITE_P(Cli, ChangedInput, testing::ValuesIn(kChanges), RowName());

}  // namespace
}  // namespace tf::test
