// The display-line rules every backend shares, without a window: the cut after 4,096 UTF-16
// units that never splits a surrogate pair, UTF-8 for rows that are not ASCII, the empty last
// row left out of the count, a run of spaces that breaks no line, and the one-row test at the
// edge of the row width.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/window/DisplayLines.h"
#include "platform/window/Utf16.h"
#include "tests/support/RowName.h"

namespace tf {
namespace {

using ::tf::test::PrintTo;  // rows print as their names

const std::u16string kGrinning = u"\U0001F600";  // a surrogate pair

struct CutRow {
  const char* name;
  std::u16string row;
  std::string line;  // what Line() gives
};

std::vector<CutRow> CutRows() {
  return {
      {"Short", u"123", "123"},
      {"Empty", u"", ""},
      {"JustAtTheRoom", std::u16string(4096, u'7'), std::string(4096, '7')},
      {"OnePastTheRoom", std::u16string(4097, u'7'), std::string(4096, '7')},
      // The pair would be split by the cut: the line ends before it.
      {"PairAcrossTheCut", std::u16string(4095, u'7') + kGrinning, std::string(4095, '7')},
      // The pair ends at the cut: it stays whole.
      {"PairEndingAtTheCut", std::u16string(4094, u'7') + kGrinning + u"8",
       std::string(4094, '7') + "\xF0\x9F\x98\x80"},
      {"Cyrillic", u"пять", "\xD0\xBF\xD1\x8F\xD1\x82\xD1\x8C"},
      {"TwoAndThreeByteCharacters", u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC"},
      {"LoneHighSurrogate", std::u16string(1, char16_t{0xD83D}) + u"1",
       "\xEF\xBF\xBD"
       "1"},
      {"LoneLowSurrogate", std::u16string(1, char16_t{0xDE00}), "\xEF\xBF\xBD"},
  };
}

class DisplayLineCut : public testing::TestWithParam<CutRow> {};

TEST_P(DisplayLineCut, GivesTheRowCutAndInUtf8) {
  const CutRow& row = GetParam();
  DisplayLines lines;
  lines.Add(std::u16string_view(u"before"));
  lines.Add(std::u16string_view(row.row));
  lines.Add(std::u16string_view(u"after"));
  ASSERT_EQ(lines.Rows(), 3U);
  EXPECT_EQ(lines.Line(0), "before");
  EXPECT_EQ(lines.Line(1), row.line);
  EXPECT_EQ(lines.Line(2), "after");
}

INSTANTIATE_TEST_SUITE_P(Rows, DisplayLineCut, testing::ValuesIn(CutRows()), test::RowName());

struct CountRow {
  const char* name;
  std::vector<std::u16string> rows;
  std::int64_t count;
};

const CountRow kCountRows[] = {
    {"NoRows", {}, 0},
    {"OneEmptyRow", {u""}, 0},  // an empty box
    {"OneRow", {u"5"}, 1},
    {"EmptyLastRow", {u"5", u"1", u""}, 2},  // the text ends with a line break
    {"TwoEmptyRows", {u"", u""}, 1},
    {"EmptyRowInside", {u"5", u"", u"1"}, 3},
};

class DisplayLineCount : public testing::TestWithParam<CountRow> {};

TEST_P(DisplayLineCount, LeavesOutAnEmptyLastRow) {
  const CountRow& row = GetParam();
  DisplayLines lines;
  for (const std::u16string& text : row.rows)
    lines.Add(std::u16string_view(text));
  EXPECT_EQ(lines.Count(), row.count);
  lines.Clear();
  EXPECT_EQ(lines.Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, DisplayLineCount, testing::ValuesIn(kCountRows), test::RowName());

// The rows of one line as a box wraps it, the first added and the others continuing it: a run
// of spaces breaks no display line.
struct ContinueRow {
  const char* name;
  std::vector<std::u16string> rows;  // the box's rows of one line
  std::vector<std::string> lines;    // the display lines they give
};

std::vector<ContinueRow> ContinueRows() {
  return {
      {"WrappedDigits", {u"1234", u"5678"}, {"1234", "5678"}},
      {"SpacesHangOnTheRowBefore", {u"5 ", u"6"}, {"5 ", "6"}},
      // rows as a box that wraps spaces over rows of their own gives them
      {"RowsOfSpacesAlone", {u"5   ", u"    ", u"  6"}, {"5         ", "6"}},
      {"LineOfSpacesAlone", {u"    ", u"    ", u"  "}, {std::string(10, ' ')}},
      // as many spaces as the cut leaves room for; none past a row that was cut
      {"SpacesUpToTheCut",
       {std::u16string(4000, u' '), std::u16string(1000, u' ')},
       {std::string(4096, ' ')}},
      {"NothingAfterACutRow", {std::u16string(4100, u'7'), u"  8"}, {std::string(4096, '7'), "8"}},
      {"SpacesAfterAPairBeyondTheCut",
       {std::u16string(4095, u'7') + kGrinning, u" 8"},
       {std::string(4095, '7'), "8"}},
  };
}

class DisplayLineContinue : public testing::TestWithParam<ContinueRow> {};

TEST_P(DisplayLineContinue, GivesTheSpacesOfARunToTheRowBefore) {
  const ContinueRow& row = GetParam();
  DisplayLines lines;
  lines.Add(std::u16string_view(u"before"));
  for (std::size_t i = 0; i < row.rows.size(); ++i) {
    if (i == 0)
      lines.Add(std::u16string_view(row.rows[i]));
    else
      lines.Continue(std::u16string_view(row.rows[i]));
  }
  lines.Add(std::u16string_view(u"after"));
  std::vector<std::string> seen;
  for (std::size_t i = 1; i + 1 < lines.Rows(); ++i)
    seen.emplace_back(lines.Line(static_cast<std::int64_t>(i)));
  EXPECT_EQ(lines.Line(0), "before");
  EXPECT_EQ(seen, row.lines);
  EXPECT_EQ(lines.Line(static_cast<std::int64_t>(lines.Rows() - 1)), "after");
}

INSTANTIATE_TEST_SUITE_P(Rows, DisplayLineContinue, testing::ValuesIn(ContinueRows()),
                         test::RowName());

// Every printable ASCII character 5 units wide: "12" takes 2 × (5 + 1) plus the widest (6) and
// one more, 19 units.
struct FitRow {
  const char* name;
  std::u16string line;
  double rowWidth;
  bool fits;
};

const FitRow kFitRows[] = {
    {"AtTheWidth", u"12", 19, true},
    {"OneUnitShort", u"12", 18, false},
    {"OneUnitToSpare", u"12", 20, true},
    {"NotASCII", u"\u00E9", 1000, false},
    {"AControlCharacter", u"1\t2", 1000, false},
    {"AnEmptyLine", u"", 7, true},
};

class OneRow : public testing::TestWithParam<FitRow> {};

TEST_P(OneRow, FitsOnlyWhatSurelyFits) {
  const FitRow& row = GetParam();
  OneRowTest::Advances advances{};
  advances.fill(5);
  const OneRowTest test(advances, row.rowWidth);
  EXPECT_EQ(test.Fits(std::u16string_view(row.line)), row.fits);
  // The same line as UTF-8 bytes, as the read-only view keeps it, gets the same answer.
  std::string bytes;
  AppendUtf8(row.line, bytes);
  EXPECT_EQ(test.Fits(std::string_view(bytes)), row.fits);
}

INSTANTIATE_TEST_SUITE_P(Lines, OneRow, testing::ValuesIn(kFitRows), test::RowName());

TEST(OneRowUnmeasured, FitsNothing) {
  EXPECT_FALSE(OneRowTest().Fits(std::u16string_view(u"")));
  EXPECT_FALSE(OneRowTest().Fits(std::u16string_view(u"1")));
}

}  // namespace
}  // namespace tf
