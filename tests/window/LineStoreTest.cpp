// The line store of the read-only box: lines found across appends (a line may be cut between
// two), emptying, the ASCII flag the view's offsets rely on, and the 4 GiB refusal that leaves
// the store as it was.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/Exception.h"
#include "platform/window/LineStore.h"
#include "tests/support/RowName.h"

namespace tf {
namespace {

using ::tf::test::PrintTo;  // rows print as their names

struct AppendRow {
  const char* name;
  std::vector<std::string> appends;
  std::vector<std::string> lines;  // every line, the last (after the last break) included
  bool ascii;
};

const AppendRow kAppends[] = {
    {"Nothing", {}, {""}, true},
    {"OneLine", {"12\n"}, {"12", ""}, true},
    {"NoBreakAtTheEnd", {"12\n-3"}, {"12", "-3"}, true},
    {"EmptyLines", {"\n\n"}, {"", "", ""}, true},
    {"ALineCutBetweenAppends", {"12", "34\n5", "6\n"}, {"1234", "56", ""}, true},
    {"EmptyAppends", {"", "7\n", ""}, {"7", ""}, true},
    {"NotAscii", {"1\n", "\xD0\x81\n"}, {"1", "\xD0\x81", ""}, false},
    {"NotAsciiStaysSo", {"\xE2\x82\xAC", "\n9\n"}, {"\xE2\x82\xAC", "9", ""}, false},
};

class LineStoreAppends : public testing::TestWithParam<AppendRow> {};

TEST_P(LineStoreAppends, GiveTheirLines) {
  const AppendRow& row = GetParam();
  LineStore store;
  std::string text;
  for (const std::string& bytes : row.appends) {
    store.Append(bytes);
    text += bytes;
  }
  EXPECT_EQ(store.Text(), text);
  EXPECT_EQ(store.Ascii(), row.ascii);
  ASSERT_EQ(store.LineCount(), row.lines.size());
  for (std::size_t line = 0; line < row.lines.size(); ++line) {
    SCOPED_TRACE(line);
    EXPECT_EQ(store.Line(line), row.lines[line]);
    const std::size_t start = store.LineStart(line);
    EXPECT_EQ(text.substr(start, row.lines[line].size()), row.lines[line]);
    // Every byte of the line, and the break that ends it, is in the line.
    for (std::size_t offset = start; offset <= start + row.lines[line].size(); ++offset)
      EXPECT_EQ(store.LineAt(offset), line) << "at byte " << offset;
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, LineStoreAppends, testing::ValuesIn(kAppends), test::RowName());

TEST(LineStore, ClearEmptiesAndIsAsciiAgain) {
  LineStore store;
  store.Append("\xD0\x81\n2\n");
  store.Clear();
  EXPECT_EQ(store.Text(), "");
  EXPECT_EQ(store.LineCount(), 1u);
  EXPECT_EQ(store.Line(0), "");
  EXPECT_TRUE(store.Ascii());
  store.Append("3\n");
  EXPECT_EQ(store.Line(0), "3");
}

// Line ends are 32-bit: a text past 4 GiB is refused before anything is stored. A view of a
// huge size over a short buffer is enough, since the size is checked before any byte is read.
TEST(LineStore, RefusesATextPast4GiBAndStaysAsItWas) {
  LineStore store;
  store.Append("1\n");
  const char* const anywhere = "";
  const std::string_view tooMuch(anywhere, std::numeric_limits<std::uint32_t>::max());
  EXPECT_THROW(store.Append(tooMuch), Exception);
  EXPECT_EQ(store.Text(), "1\n");
  EXPECT_EQ(store.LineCount(), 2u);
}

}  // namespace
}  // namespace tf
