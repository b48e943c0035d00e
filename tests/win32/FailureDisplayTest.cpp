// The failure display of the Win32 window layer as the user meets it, on the system's own
// controls: a click runs the command, and a failed run shows the system's message box (the
// message with its final ".", the title as caption, the error icon) owned by the hidden
// application window, which carries the title made from the program's file name.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/Transform.h"
#include "platform/window/win32/WideText.h"
#include "tests/support/RowName.h"
#include "tests/support/ScriptedFileServices.h"
#include "tests/support/Win32Windows.h"
#include "tests/win32/ShownForm.h"
#include "ui/MemoLines.h"

namespace tf::test {
namespace {

using ::tf::test::PrintTo;
using win32::Utf8FromWide;

// ---- one click: Memo1's text in, Memo2's text or the failure display out ------------------

struct ClickCase {
  const char* name;
  const char* memo1;    // UTF-8, lines ended by CR LF as the box holds them
  const char* memo2;    // after the click
  const char* boxText;  // the failure display's text, or nullptr when the run succeeds
};

constexpr ClickCase kClickCases[] = {
    {"FiveNumbers", "9\r\n2\r\n4\r\n1\r\n7", "9\r\n6\r\n6\r\n1\r\n7\r\n", nullptr},
    {"LastLineBreakStartsNoLine", "5\r\n", "5\r\n", nullptr},
    {"EmptyLineInside", "1\r\n\r\n2", "", "'' is not a valid integer value."},
    {"EmptyBox", "", "", "Read beyond end of file."},
    {"TrailingSpace", "12 ", "", "'12 ' is not a valid integer value."},
    {"TwoLineBreaks", "5\r\n\r\n", "", "'' is not a valid integer value."},
    // The line quoted in the message reaches the box in its wide-character form.
    {"CyrillicLine", "пять", "", "'пять' is not a valid integer value."},
};

class Win32ClickTest : public Win32WindowTest, public testing::WithParamInterface<ClickCase> {};

TEST_P(Win32ClickTest, RunsTheCommandAndShowsAFailureInTheSystemBox) {
  const ClickCase& row = GetParam();
  SetMemo1(row.memo1);
  const ErrorBoxSeen box = Click();

  EXPECT_EQ(Utf8FromWide(TextOf(Memo2())), row.memo2);
  EXPECT_EQ(Utf8FromWide(TextOf(Memo1())), row.memo1) << "the command never changes Memo1";
  ASSERT_EQ(box.shown, row.boxText != nullptr);
  if (box.shown) {
    EXPECT_EQ(Utf8FromWide(box.text), row.boxText);
    EXPECT_EQ(Utf8FromWide(box.caption), Application->Title());
    EXPECT_EQ(box.owner, ApplicationWindow());
    EXPECT_TRUE(box.errorIcon);
    EXPECT_FALSE(box.formEnabled) << "the form takes no input while the box is shown";
    EXPECT_EQ(box.memo2, L"") << "every failure before the listing leaves Memo2 empty";
    EXPECT_TRUE(::IsWindowEnabled(window_)) << "enabled again once the box is closed";
    EXPECT_EQ(::GetFocus(), Button1()) << "the focus returns to the control that had it";
  }
}

INSTANTIATE_TEST_SUITE_P(Memo1Texts, Win32ClickTest, testing::ValuesIn(kClickCases), RowName());

// A read of the listing fails: while the box is shown, Memo2 holds the lines listed before it.
// The two scans read the five records each and the span two, so read 15 is the listing's third.
TEST_F(Win32WindowTest, AFailureDuringTheListingLeavesTheListedLinesInMemo2) {
  SetMemo1("9\r\n2\r\n4\r\n1\r\n7");
  ScriptedFileServices faulty(SystemFileServices(),
                              {FileFault::Failing(FileOperation::Read, 15, io_code::kDeviceError)});
  TRecordFile file(faulty);
  ErrorBoxSeen box;
  {
    ErrorBoxWatcher watcher(window_, Memo2());
    Application->Guarded([&] {
      MemoInputLines input(form_->Memo1->Lines());
      MemoOutputLines output(form_->Memo2->Lines());
      RunTransform(file, input, output);
    });
    box = watcher.Seen();
  }
  EXPECT_EQ(faulty.FaultsInjected(), 1);
  ASSERT_TRUE(box.shown);
  EXPECT_EQ(Utf8FromWide(box.text), "I/O error 1117.");
  EXPECT_EQ(Utf8FromWide(box.memo2), "9\r\n6\r\n");
}

// ---- the application window and its title --------------------------------------------------

TEST_F(Win32WindowTest, TheApplicationWindowIsHiddenAndCarriesTheTitle) {
  HWND application = ApplicationWindow();
  ASSERT_NE(application, nullptr);
  EXPECT_FALSE(::IsWindowVisible(application));
  EXPECT_EQ(::GetParent(application), nullptr);
  EXPECT_EQ(Utf8FromWide(TextOf(application)), Application->Title());
  // This program is tf_win32_window_tests.exe; the first character keeps its case.
  EXPECT_EQ(Application->Title(), "tf_win32_window_tests");
}

// Run by CTest's win32_title_outside_the_code_page as a copy named ЁЛКА.EXE, under a Latin ANSI
// code page, which has none of its letters: the title keeps them, lower-cased by the system.
TEST_F(Win32WindowTest, TheTitleOfANameOutsideTheCodePageKeepsItsLetters) {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring_view name =
      std::wstring_view(path).substr(std::wstring_view(path).rfind(L'\\') + 1);
  if (name != L"ЁЛКА.EXE")
    GTEST_SKIP() << "run as ЁЛКА.EXE (win32_title_outside_the_code_page)";
  EXPECT_EQ(Application->Title(), "Ёлка");
  EXPECT_EQ(TextOf(ApplicationWindow()), L"Ёлка");
}

}  // namespace
}  // namespace tf::test
