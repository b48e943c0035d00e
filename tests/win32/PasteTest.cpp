// A paste into Memo1 on Win32, from the clipboard's text as another program's copy puts it
// there: whatever looks like a line break is one, in the box's text, its lines and the run.
#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>

#include "platform/window/win32/WideText.h"
#include "tests/support/RowName.h"
#include "tests/support/Win32Windows.h"
#include "tests/win32/ShownForm.h"

namespace tf::test {
namespace {

using ::tf::test::PrintTo;
using win32::Utf8FromWide;

// ---- pasted line breaks: whatever looks like one is one ------------------------------------

struct PasteCase {
  const char* name;
  const wchar_t* pasted;
};

const PasteCase kPasteCases[] = {
    {"Lf", L"5\n6\n7"},
    {"CrLf", L"5\r\n6\r\n7"},
    {"LoneCr", L"5\r6\r7"},
    {"LineSeparator", L"5\u20286\u20287"},
    {"ParagraphSeparator", L"5\u20296\u20297"},
    {"CrLfAndLfMixed", L"5\r\n6\n7"},
};

class Win32PasteTest : public Win32WindowTest, public testing::WithParamInterface<PasteCase> {
 protected:
  // The text arrives as the clipboard's text, the way another program's copy does.
  static bool PutOnClipboard(std::wstring_view text) {
    if (::OpenClipboard(nullptr) == FALSE)
      return false;
    ::EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    bool placed = false;
    if (memory != nullptr) {
      auto* copy = static_cast<wchar_t*>(::GlobalLock(memory));
      text.copy(copy, text.size());
      copy[text.size()] = L'\0';
      ::GlobalUnlock(memory);
      placed = ::SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
      if (!placed)
        ::GlobalFree(memory);
    }
    ::CloseClipboard();
    return placed;
  }
};

TEST_P(Win32PasteTest, EveryLineBreakIsALineBreak) {
  ASSERT_TRUE(PutOnClipboard(GetParam().pasted));
  ::SetFocus(Memo1());
  Send(Memo1(), WM_PASTE);
  EXPECT_EQ(Utf8FromWide(TextOf(Memo1())), "5\r\n6\r\n7");
  TMemoLines& lines = form_->Memo1->Lines();
  ASSERT_EQ(lines.Count(), 3);
  EXPECT_EQ(lines.Line(0), "5");
  EXPECT_EQ(lines.Line(1), "6");
  EXPECT_EQ(lines.Line(2), "7");
  const ErrorBoxSeen box = Click();
  EXPECT_FALSE(box.shown) << Utf8FromWide(box.text);
  EXPECT_EQ(Utf8FromWide(TextOf(Memo2())), "5\r\n6\r\n7\r\n");
}

INSTANTIATE_TEST_SUITE_P(Pastes, Win32PasteTest, testing::ValuesIn(kPasteCases), RowName());

}  // namespace
}  // namespace tf::test
