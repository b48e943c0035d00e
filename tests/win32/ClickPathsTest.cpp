// The ways a click reaches Button1Click on Win32 and the keys that must not: Space and Enter on
// the focused button run the command, Enter in Memo1 types a line break, Tab and the arrow keys
// move the focus, Button1 is the default button only while it has the focus, and a second run
// shows only its own lines.
#include <gtest/gtest.h>

#include "platform/window/win32/WideText.h"
#include "tests/support/RowName.h"
#include "tests/support/Win32Windows.h"
#include "tests/win32/ShownForm.h"

namespace tf::test {
namespace {

using ::tf::test::PrintTo;
using win32::Utf8FromWide;

// ---- keyboard: tab order, the button's keys --------------------------------------------------

struct KeyCase {
  const char* name;
  const char* from;  // the component that has the focus
  WPARAM key;
  const char* to;     // the component that has the focus afterwards
  bool runsCommand;   // Memo1 holds "5"; a run fills Memo2
  const char* memo1;  // Memo1's text afterwards
};

const KeyCase kKeyCases[] = {
    {"TabFromMemo1", "Memo1", VK_TAB, "Memo2", false, "5"},
    {"TabFromMemo2", "Memo2", VK_TAB, "Button1", false, "5"},
    {"TabFromButton1WrapsAround", "Button1", VK_TAB, "Memo1", false, "5"},
    {"RightOnButton1", "Button1", VK_RIGHT, "Memo1", false, "5"},
    {"DownOnButton1", "Button1", VK_DOWN, "Memo1", false, "5"},
    {"LeftOnButton1", "Button1", VK_LEFT, "Memo2", false, "5"},
    {"UpOnButton1", "Button1", VK_UP, "Memo2", false, "5"},
    {"EnterOnButton1Clicks", "Button1", VK_RETURN, "Button1", true, "5"},
    {"SpaceOnButton1Clicks", "Button1", VK_SPACE, "Button1", true, "5"},
    {"EscapeDoesNothing", "Button1", VK_ESCAPE, "Button1", false, "5"},
    {"EnterInMemo1TypesALineBreak", "Memo1", VK_RETURN, "Memo1", false, "\r\n5"},
};

class Win32KeyTest : public Win32WindowTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(Win32KeyTest, MovesTheFocusOrClicks) {
  const KeyCase& row = GetParam();
  SetMemo1("5");
  Send(Memo1(), EM_SETSEL, 0, 0);
  ::SetFocus(Named(row.from));
  const ErrorBoxSeen box = PressKey(row.key);
  EXPECT_FALSE(box.shown);
  EXPECT_EQ(::GetFocus(), Named(row.to));
  EXPECT_EQ(TextOf(Memo2()), row.runsCommand ? L"5\r\n" : L"");
  EXPECT_EQ(Utf8FromWide(TextOf(Memo1())), row.memo1);
  EXPECT_TRUE(::IsWindowVisible(window_));
}

INSTANTIATE_TEST_SUITE_P(Keys, Win32KeyTest, testing::ValuesIn(kKeyCases), RowName());

TEST_F(Win32WindowTest, Button1IsTheDefaultButtonOnlyWhileFocused) {
  const auto isDefault = [&] { return (Send(Button1(), WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON) != 0; };
  ::SetFocus(Button1());
  EXPECT_TRUE(isDefault());
  ::SetFocus(Memo1());
  EXPECT_FALSE(isDefault());
}

TEST_F(Win32WindowTest, TwoRunsInARowShowOnlyTheSecond) {
  SetMemo1("1\r\n2");
  ASSERT_FALSE(Click().shown);
  SetMemo1("4");
  ASSERT_FALSE(Click().shown);
  EXPECT_EQ(TextOf(Memo2()), L"4\r\n");
}

}  // namespace
}  // namespace tf::test
