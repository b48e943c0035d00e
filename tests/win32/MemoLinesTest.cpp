// The box operations the command uses on the real EDIT controls of Form1 under Win32: count and
// fetch by display line, exactly the control's own rows (also for wrapped lines), and appends
// that leave one row per number and stay out of the undo history.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/win32/WideText.h"
#include "tests/support/RowName.h"
#include "tests/win32/ShownForm.h"

namespace tf::test {
namespace {

using ::tf::test::PrintTo;
using win32::Utf8FromWide;

// ---- the display lines of the real EDIT control -------------------------------------------

struct LinesCase {
  const char* name;
  const char* text;
  std::vector<std::string> lines;
};

const LinesCase kLinesCases[] = {
    {"Empty", "", {}},
    {"OneNumber", "5", {"5"}},
    {"LastLineBreak", "5\r\n", {"5"}},
    {"TwoLineBreaks", "5\r\n\r\n", {"5", ""}},
    {"OnlyALineBreak", "\r\n", {""}},
    {"EmptyLineInside", "1\r\n\r\n2", {"1", "", "2"}},
    {"SpacesOnTheLastLine", "5\r\n  ", {"5", "  "}},
    // Wine 8.0's multi-line EDIT faults on some Cyrillic words ("десять"); this one it takes.
    {"Cyrillic", "пять\r\n", {"пять"}},
};

class Win32MemoLinesTest : public Win32WindowTest, public testing::WithParamInterface<LinesCase> {};

TEST_P(Win32MemoLinesTest, CountAndFetchFollowTheDisplayLines) {
  SetMemo1(GetParam().text);
  TMemoLines& lines = form_->Memo1->Lines();
  std::vector<std::string> fetched;
  const std::int64_t count = lines.Count();
  for (std::int64_t i = 0; i < count; ++i)
    fetched.emplace_back(lines.Line(i));
  EXPECT_EQ(fetched, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Texts, Win32MemoLinesTest, testing::ValuesIn(kLinesCases), RowName());

// The rows that the control itself gives, one EM_GETLINE each, less an empty last row: what the
// layer's own row finding, which asks the control only inside lines that might wrap, must give.
std::vector<std::string> RowsOfTheControl(HWND edit) {
  std::vector<std::string> rows;
  const LRESULT count = Send(edit, EM_GETLINECOUNT);
  for (LRESULT row = 0; row < count; ++row) {
    std::wstring buffer(4096, L'\0');
    buffer[0] = static_cast<wchar_t>(buffer.size());
    buffer.resize(static_cast<std::size_t>(
        Send(edit, EM_GETLINE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buffer.data()))));
    rows.push_back(Utf8FromWide(buffer));
  }
  if (!rows.empty() && rows.back().empty())
    rows.pop_back();
  return rows;
}

std::string Repeated(std::string_view line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i)
    text.append(line).append("\r\n");
  return text;
}

// Lines of W, the widest letter, one character longer each: one of them is the first the box
// wraps, right where the width test must stop saying "fits".
std::string GrowingLinesOfW() {
  std::string text;
  for (int length = 1; length <= 30; ++length)
    text.append(static_cast<std::size_t>(length), 'W').append("\r\n");
  return text;
}

struct RowsCase {
  const char* name;
  std::string text;
};

const RowsCase kRowsCases[] = {
    {"ShortLines", "1\r\n22\r\n333"},
    {"ManyShortLines", Repeated("-12345", 3000)},
    {"OneLongNumber", std::string(60, '0') + "5"},
    {"LongLineWithSpaces", Repeated("12 345 6789 0 1 23456 78", 3)},
    {"LongLineAmongShortOnes",
     Repeated("7", 50) + std::string(200, '1') + "\r\n" + Repeated("8", 50)},
    {"GrowingLinesOfW", GrowingLinesOfW()},
    {"ALineOfManyRows", std::string(600, '3')},
    {"Tabs", "1\t2\r\n\t\r\n3"},
    {"LoneLineFeedAndCarriageReturn", "1\n2\r\n3\r4\r\n5"},
    {"EndsWithALineBreak", Repeated(std::string(70, '9'), 2)},
};

class Win32MemoRowsTest : public Win32WindowTest, public testing::WithParamInterface<RowsCase> {};

TEST_P(Win32MemoRowsTest, CountAndFetchGiveExactlyTheControlsOwnRows) {
  SetMemo1(GetParam().text);
  const std::vector<std::string> expected = RowsOfTheControl(Memo1());
  TMemoLines& lines = form_->Memo1->Lines();
  std::vector<std::string> fetched;
  const std::int64_t count = lines.Count();
  for (std::int64_t i = 0; i < count; ++i)
    fetched.emplace_back(lines.Line(i));
  EXPECT_EQ(fetched, expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, Win32MemoRowsTest, testing::ValuesIn(kRowsCases), RowName());

// ---- appends ------------------------------------------------------------------------------

TEST_F(Win32WindowTest, Memo2HasOneRowPerNumberAndAnEmptyLastRow) {
  SetMemo1("3\r\n7\r\n1");
  ASSERT_FALSE(Click().shown);
  EXPECT_EQ(Send(Memo2(), EM_GETLINECOUNT), 4);
  EXPECT_EQ(form_->Memo2->Lines().Count(), 3);
  EXPECT_FALSE(Send(Memo2(), EM_CANUNDO)) << "appends stay out of the undo history";
}

// A line wider than Memo1 is wrapped by the control, and each row is a line of its own.
TEST_F(Win32WindowTest, AWrappedLineGivesOneNumberPerRow) {
  SetMemo1(std::string(60, '0') + "5");
  const auto rows = Send(Memo1(), EM_GETLINECOUNT);
  ASSERT_GT(rows, 1) << "the line must be wider than the box";
  ASSERT_FALSE(Click().shown);
  EXPECT_EQ(form_->Memo2->Lines().Count(), rows);
}

}  // namespace
}  // namespace tf::test
