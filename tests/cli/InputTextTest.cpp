// The companion's input lines over a real file that another program changes between the count
// and the fetching of the lines: the run must stop with a message that names the input and
// says it changed, never convert a line that was not counted or miss one that was.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

// Fetches lines 0 to count-1 into `fetched` (when given); the message of the input error that
// stopped the fetch, or none.
std::optional<std::string> FetchLines(InputLines& lines, std::int64_t count,
                                      std::vector<std::string>* fetched = nullptr) {
  try {
    for (std::int64_t i = 0; i < count; ++i) {
      const std::string_view line = lines.Line(i);
      if (fetched != nullptr)
        fetched->emplace_back(line);
    }
  } catch (const cli::InputError& raised) {
    return raised.Message();
  }
  return std::nullopt;
}

// What a fetch of `path` must have ended with: the change said, or nothing.
std::optional<std::string> ExpectedError(bool changed, const std::filesystem::path& path) {
  if (!changed)
    return std::nullopt;
  return "'" + path.string() + "' changed while it was being read";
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
  EXPECT_EQ(FetchLines(*lines, 3, &fetched), ExpectedError(row.changed, path));
  EXPECT_EQ(fetched, row.fetched);
}

INSTANTIATE_TEST_SUITE_P(Cli, ChangedInput, testing::ValuesIn(kChanges), RowName());

// Edits of a text of several read chunks that keep its length or its lines, so only the
// digest of the bytes can tell them apart; counted as kLongText.
constexpr int kLongTextLines = 40000;  // 228,890 bytes: chunks of 64 KiB, blocks of 4 KiB

std::string LongText() {
  std::string text;
  for (int i = 0; i < kLongTextLines; ++i)
    text += std::to_string(i) + "\n";
  return text;
}

void SwapLines(std::string& text, const std::string& a, const std::string& b) {
  const std::size_t at = text.find("\n" + a + "\n") + 1;
  const std::size_t bt = text.find("\n" + b + "\n") + 1;
  text.replace(bt, b.size(), a);
  text.replace(at, a.size(), b);
}

struct EditRow {
  const char* name;
  std::function<void(std::string&)> edit;
  bool changed;
};

const EditRow kEdits[] = {
    {"Unchanged", [](std::string&) {}, false},
    {"LastLineFeedCut", [](std::string& text) { text.pop_back(); }, false},
    {"TwoLinesOfOneLengthSwapped", [](std::string& text) { SwapLines(text, "12345", "34567"); },
     true},
    {"OneByteChangedInALaterChunk",
     [](std::string& text) { text[text.find('\n', 150000) + 2] ^= 1; }, true},
    {"LineMovedAcrossAChunkBoundary",
     [](std::string& text) {
       const std::size_t boundary = 1 << 16;
       const std::size_t start = text.rfind('\n', boundary - 100) + 1;
       const std::size_t end = text.find('\n', start) + 1;
       const std::string line = text.substr(start, end - start);
       text.erase(start, line.size());
       const std::size_t after = text.find('\n', boundary) + 1;
       text.insert(after, line);
     },
     true},
    {"CarriageReturnBeforeALineFeed", [](std::string& text) { text.insert(5, "\r"); }, true},
    {"LastByteChanged", [](std::string& text) { text[text.size() - 2] = 'x'; }, true},
};

class EditedInput : public TemporaryDirectoryTest, public testing::WithParamInterface<EditRow> {};

TEST_P(EditedInput, IsNoticedByAnyChangeOfItsBytes) {
  const EditRow& row = GetParam();
  const std::filesystem::path path = dir_.Path() / "in.txt";
  const std::string text = LongText();
  WriteText(path, text);
  const std::unique_ptr<InputLines> lines = cli::OpenInputLines(path.string());
  ASSERT_EQ(lines->Count(), kLongTextLines);
  std::string edited = text;
  row.edit(edited);
  ASSERT_EQ(row.name == std::string("Unchanged"), edited == text);
  WriteText(path, edited);

  EXPECT_EQ(FetchLines(*lines, kLongTextLines), ExpectedError(row.changed, path));
}

INSTANTIATE_TEST_SUITE_P(Cli, EditedInput, testing::ValuesIn(kEdits), RowName());

}  // namespace
}  // namespace tf::test
