// The Win32 window layer under the real system (Wine in CI), driven through the system's own
// controls: texts go into Memo1 with WM_SETTEXT, Button1 is pressed with BM_CLICK, Memo2's rows
// are counted with EM_GETLINECOUNT, and the failure display is found as the system's dialog
// class "#32770", read and closed with its OK button. One process: one application object.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Transform.h"
#include "platform/window/Application.h"
#include "platform/window/win32/WideText.h"
#include "platform/window/win32/Win32Backend.h"
#include "tests/support/RowName.h"
#include "tests/support/ScriptedFileServices.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/Win32Windows.h"
#include "ui/MemoLines.h"
#include "ui/Unit1.h"

namespace tf {
namespace {

using ::tf::test::ClassOf;
using ::tf::test::PrintTo;
using ::tf::test::TextOf;
using win32::Utf8FromWide;
using win32::WideFromUtf8;

HWND WindowOf(const TControl& control) {
  return control.Native().Window();
}

LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return ::SendMessageW(window, message, wParam, lParam);
}

// What the test saw of one failure display.
struct ErrorBoxSeen {
  bool shown = false;
  std::wstring caption;
  std::wstring text;
  HWND owner = nullptr;
  bool errorIcon = false;
  bool formEnabled = true;
  std::wstring memo2;  // Memo2's text while the box was shown
};

// The failure display runs its own modal loop on this thread; a thread timer ticks inside that
// loop, finds the box among the thread's windows, records it and presses OK. When the command
// has not failed, no box exists and the timer never gets to run.
class ErrorBoxWatcher {
 public:
  // `whileShown` runs once the box is read, before OK is pressed.
  ErrorBoxWatcher(HWND form, HWND memo2, std::function<void()> whileShown = {})
      : form_(form), memo2_(memo2), whileShown_(std::move(whileShown)) {
    current_ = this;
    timer_ = ::SetTimer(nullptr, 0, 10, &ErrorBoxWatcher::Tick);
  }
  ~ErrorBoxWatcher() {
    ::KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  ErrorBoxWatcher(const ErrorBoxWatcher&) = delete;
  ErrorBoxWatcher& operator=(const ErrorBoxWatcher&) = delete;

  const ErrorBoxSeen& Seen() const { return seen_; }

 private:
  static BOOL CALLBACK FindBox(HWND window, LPARAM found) {
    if (ClassOf(window) == L"#32770" && ::IsWindowVisible(window)) {
      *reinterpret_cast<HWND*>(found) = window;
      return FALSE;
    }
    return TRUE;
  }
  static BOOL CALLBACK ReadChild(HWND child, LPARAM seen) {
    auto& box = *reinterpret_cast<ErrorBoxSeen*>(seen);
    if (ClassOf(child) != L"Static")
      return TRUE;
    if ((::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
      box.errorIcon = reinterpret_cast<HICON>(Send(child, STM_GETICON)) ==
                      ::LoadIconW(nullptr, MAKEINTRESOURCEW(32513));  // IDI_ERROR
    } else if (const std::wstring text = TextOf(child); !text.empty()) {
      box.text = text;
    }
    return TRUE;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    ErrorBoxWatcher* self = current_;
    HWND box = nullptr;
    if (self == nullptr ||
        ::EnumThreadWindows(::GetCurrentThreadId(), &ErrorBoxWatcher::FindBox,
                            reinterpret_cast<LPARAM>(&box)) != FALSE ||
        box == nullptr)
      return;
    ErrorBoxSeen& seen = self->seen_;
    seen.shown = true;
    seen.caption = TextOf(box);
    seen.owner = ::GetWindow(box, GW_OWNER);
    seen.formEnabled = ::IsWindowEnabled(self->form_) != FALSE;
    seen.memo2 = TextOf(self->memo2_);
    ::EnumChildWindows(box, &ErrorBoxWatcher::ReadChild, reinterpret_cast<LPARAM>(&seen));
    if (self->whileShown_)
      std::exchange(self->whileShown_, nullptr)();
    if (HWND ok = ::GetDlgItem(box, IDOK))
      Send(ok, BM_CLICK);
    else
      ::EndDialog(box, IDOK);
  }

  static inline ErrorBoxWatcher* current_ = nullptr;
  HWND form_;
  HWND memo2_;
  std::function<void()> whileShown_;
  UINT_PTR timer_ = 0;
  ErrorBoxSeen seen_;
};

// A fresh Form1 per test, shown and active, in the process's temporary working folder.
class Win32WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    form_ = std::make_unique<TForm1>();
    window_ = form_->Native().window;
    ::ShowWindow(window_, SW_SHOWNORMAL);
    ::SetForegroundWindow(window_);
    ::SetActiveWindow(window_);
    ProcessPendingMessages();
  }

  HWND Memo1() const { return WindowOf(*form_->Memo1); }
  HWND Memo2() const { return WindowOf(*form_->Memo2); }
  HWND Button1() const { return WindowOf(*form_->Button1); }
  HWND Named(const char* name) const {
    return WindowOf(*dynamic_cast<TControl*>(form_->FindComponent(name)));
  }

  void SetMemo1(std::string_view text) const {
    Send(Memo1(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(WideFromUtf8(text).c_str()));
  }
  // Presses Button1 as a mouse click does; a failure display shown by the click is answered.
  ErrorBoxSeen Click(std::function<void()> whileShown = {}) const {
    ErrorBoxWatcher watcher(window_, Memo2(), std::move(whileShown));
    Send(Button1(), BM_CLICK);
    ProcessPendingMessages();
    return watcher.Seen();
  }
  // A key pressed on the focused control, through the event loop's handling of dialog keys.
  ErrorBoxSeen PressKey(WPARAM key) const {
    ErrorBoxWatcher watcher(window_, Memo2());
    HWND focus = ::GetFocus();
    ::PostMessageW(focus, WM_KEYDOWN, key, 1);
    ::PostMessageW(focus, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    ProcessPendingMessages();
    return watcher.Seen();
  }

  std::unique_ptr<TForm1> form_;
  HWND window_ = nullptr;
};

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

INSTANTIATE_TEST_SUITE_P(Memo1Texts, Win32ClickTest, testing::ValuesIn(kClickCases),
                         test::RowName());

// Another run holds File.dat's lock for longer than the window waits: the click gives up within
// a bound with the sharing-violation code, and the window goes on answering. Before, the click
// waited for good with the window frozen.
// The user minimises the main window while the box is shown; OK brings it back, active, with
// the focus where it was: on Button1, which the click gave it.
TEST_F(Win32WindowTest, AWindowMinimisedBehindTheBoxIsRestoredAndActiveAfterIt) {
  bool minimised = false;
  const ErrorBoxSeen seen = Click([&] {
    ::ShowWindow(window_, SW_MINIMIZE);
    minimised = ::IsIconic(window_) != FALSE;
  });
  ProcessPendingMessages();
  ASSERT_TRUE(seen.shown);
  ASSERT_TRUE(minimised);
  EXPECT_FALSE(::IsIconic(window_));
  EXPECT_EQ(::GetActiveWindow(), window_);
  EXPECT_EQ(::GetFocus(), Button1());
}

TEST_F(Win32WindowTest, AClickWhileAnotherRunHoldsTheDataFileGivesUpWithCode32) {
  DataFileLock held;  // another handle's lock, as another run's would be
  ASSERT_EQ(SystemFileServices().LockDataFile("File.dat", 0, held), 0);
  ASSERT_TRUE(held.held);
  SetMemo1("9\r\n2\r\n4\r\n1\r\n7");
  const auto clicked = std::chrono::steady_clock::now();
  const ErrorBoxSeen box = Click();
  EXPECT_LT(std::chrono::steady_clock::now() - clicked, std::chrono::seconds(3));
  ASSERT_TRUE(box.shown);
  EXPECT_EQ(Utf8FromWide(box.text), "I/O error 32.");
  EXPECT_EQ(SystemFileServices().UnlockDataFile(held), 0);
  EXPECT_FALSE(Click().shown);
  EXPECT_EQ(Utf8FromWide(TextOf(Memo2())), "9\r\n6\r\n6\r\n1\r\n7\r\n");
}

TEST_F(Win32WindowTest, Memo2HasOneRowPerNumberAndAnEmptyLastRow) {
  SetMemo1("3\r\n7\r\n1");
  ASSERT_FALSE(Click().shown);
  EXPECT_EQ(Send(Memo2(), EM_GETLINECOUNT), 4);
  EXPECT_EQ(form_->Memo2->Lines().Count(), 3);
  EXPECT_FALSE(Send(Memo2(), EM_CANUNDO)) << "appends stay out of the undo history";
}

TEST_F(Win32WindowTest, TwoRunsInARowShowOnlyTheSecond) {
  SetMemo1("1\r\n2");
  ASSERT_FALSE(Click().shown);
  SetMemo1("4");
  ASSERT_FALSE(Click().shown);
  EXPECT_EQ(TextOf(Memo2()), L"4\r\n");
}

// A line wider than Memo1 is wrapped by the control, and each row is a line of its own.
TEST_F(Win32WindowTest, AWrappedLineGivesOneNumberPerRow) {
  SetMemo1(std::string(60, '0') + "5");
  const auto rows = Send(Memo1(), EM_GETLINECOUNT);
  ASSERT_GT(rows, 1) << "the line must be wider than the box";
  ASSERT_FALSE(Click().shown);
  EXPECT_EQ(form_->Memo2->Lines().Count(), rows);
}

// A read of the listing fails: while the box is shown, Memo2 holds the lines listed before it.
// The two scans read the five records each and the span two, so read 15 is the listing's third.
TEST_F(Win32WindowTest, AFailureDuringTheListingLeavesTheListedLinesInMemo2) {
  SetMemo1("9\r\n2\r\n4\r\n1\r\n7");
  test::ScriptedFileServices faulty(
      SystemFileServices(),
      {test::FileFault::Failing(test::FileOperation::Read, 15, io_code::kDeviceError)});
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

INSTANTIATE_TEST_SUITE_P(Texts, Win32MemoLinesTest, testing::ValuesIn(kLinesCases),
                         test::RowName());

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

INSTANTIATE_TEST_SUITE_P(Pastes, Win32PasteTest, testing::ValuesIn(kPasteCases), test::RowName());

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

INSTANTIATE_TEST_SUITE_P(Texts, Win32MemoRowsTest, testing::ValuesIn(kRowsCases), test::RowName());

// ---- layout, settings, the application window ---------------------------------------------

// The window's place and outer size: left, top, width, height.
std::array<LONG, 4> PlaceAndOuterSize(HWND window) {
  RECT outer{};
  ::GetWindowRect(window, &outer);
  return {outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top};
}
constexpr std::array<LONG, 4> kDesignedPlaceAndOuterSize{192, 125, 271, 273};

TEST_F(Win32WindowTest, TheFormOpensAtItsDesignedPlaceAndOuterSize) {
  EXPECT_EQ(PlaceAndOuterSize(window_), kDesignedPlaceAndOuterSize);
  EXPECT_EQ(TextOf(window_), L"Типизированные файлы");
  EXPECT_EQ(form_->Caption(), "Типизированные файлы");
  const auto style = static_cast<DWORD>(::GetWindowLongW(window_, GWL_STYLE));
  for (const DWORD part :
       {DWORD{WS_THICKFRAME}, DWORD{WS_SYSMENU}, DWORD{WS_MINIMIZEBOX}, DWORD{WS_MAXIMIZEBOX}})
    EXPECT_EQ(style & part, part);
  EXPECT_FALSE(::IsZoomed(window_) || ::IsIconic(window_));
}

// Maximised as its maximise box asks the system, the window covers the work area and stays so;
// restored, it is back at its designed place and outer size.
TEST_F(Win32WindowTest, MaximisedItStaysSoAndRestoredItIsAsDesigned) {
  ::SendMessageW(window_, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  ProcessPendingMessages();
  EXPECT_TRUE(::IsZoomed(window_));
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT client{};
  ::GetClientRect(window_, &client);
  ::MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&client), 2);
  RECT covered{};
  ::IntersectRect(&covered, &client, &work);
  // The frame lies beyond the work area's edges; the client fills the rest of it.
  EXPECT_GT(covered.right - covered.left, (work.right - work.left) * 9 / 10);
  EXPECT_GT(covered.bottom - covered.top, (work.bottom - work.top) * 8 / 10);

  ::SendMessageW(window_, WM_SYSCOMMAND, SC_RESTORE, 0);
  ProcessPendingMessages();
  EXPECT_FALSE(::IsZoomed(window_));
  EXPECT_EQ(PlaceAndOuterSize(window_), kDesignedPlaceAndOuterSize);
}

TEST_F(Win32WindowTest, ComponentsSitAtTheirDesignedPlaces) {
  struct Place {
    TControl* control;
    const wchar_t* systemClass;
    const wchar_t* text;
    int left, top, width, height;  // width and height 0: sized to the text
  };
  const Place places[] = {
      {form_->Label1, L"Static", L"Файл F", 96, 8, 0, 0},
      {form_->Label2, L"Static", L"до преобразования:", 8, 32, 0, 0},
      {form_->Label3, L"Static", L"после преобразования:", 128, 32, 0, 0},
      {form_->Memo1, L"Edit", L"", 8, 48, 105, 137},
      {form_->Memo2, L"Edit", L"", 128, 48, 105, 137},
      {form_->Button1, L"Button", L"Преобразовать", 72, 192, 97, 33},
  };
  for (const Place& place : places) {
    SCOPED_TRACE(place.control->Name());
    HWND control = WindowOf(*place.control);
    EXPECT_EQ(::GetParent(control), window_);
    EXPECT_EQ(ClassOf(control), place.systemClass);
    EXPECT_EQ(TextOf(control), place.text);
    RECT at{};
    ::GetWindowRect(control, &at);
    ::MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&at), 2);
    EXPECT_EQ(at.left, place.left);
    EXPECT_EQ(at.top, place.top);
    if (place.width != 0) {
      EXPECT_EQ(at.right - at.left, place.width);
      EXPECT_EQ(at.bottom - at.top, place.height);
    } else {
      EXPECT_GT(at.right - at.left, 0);
    }
  }
}

TEST_F(Win32WindowTest, Memo2IsReadOnlyAndDrawnWithTheWindowColour) {
  const auto readOnly = [](HWND box) {
    return (::GetWindowLongPtrW(box, GWL_STYLE) & ES_READONLY) != 0;
  };
  EXPECT_TRUE(readOnly(Memo2()));
  EXPECT_FALSE(readOnly(Memo1()));
  HDC dc = ::GetDC(window_);
  // A read-only EDIT asks its parent for the colours of a static control.
  const auto brushFor = [&](HWND control) {
    return reinterpret_cast<HBRUSH>(Send(window_, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                         reinterpret_cast<LPARAM>(control)));
  };
  EXPECT_EQ(brushFor(Memo2()), ::GetSysColorBrush(COLOR_WINDOW));
  EXPECT_EQ(brushFor(WindowOf(*form_->Label2)), ::GetSysColorBrush(COLOR_BTNFACE));
  ::ReleaseDC(window_, dc);
  // Typing into Memo2 changes nothing.
  ::SetFocus(Memo2());
  Send(Memo2(), WM_CHAR, L'7', 1);
  EXPECT_EQ(TextOf(Memo2()), L"");
}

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

// ---- keyboard: focus, tab order, the button's keys ----------------------------------------

TEST_F(Win32WindowTest, TheFocusStartsInMemo1) {
  EXPECT_EQ(::GetFocus(), Memo1());
}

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

INSTANTIATE_TEST_SUITE_P(Keys, Win32KeyTest, testing::ValuesIn(kKeyCases), test::RowName());

TEST_F(Win32WindowTest, Button1IsTheDefaultButtonOnlyWhileFocused) {
  const auto isDefault = [&] { return (Send(Button1(), WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON) != 0; };
  ::SetFocus(Button1());
  EXPECT_TRUE(isDefault());
  ::SetFocus(Memo1());
  EXPECT_FALSE(isDefault());
}

// The pixels `text` darkens when drawn in `font` in black on white.
int InkOf(HFONT font, std::wstring_view text) {
  constexpr int kWidth = 200;
  constexpr int kHeight = 40;
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  ::ReleaseDC(nullptr, screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kWidth;
  info.bmiHeader.biHeight = -kHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previousBitmap = ::SelectObject(dc, bitmap);
  HGDIOBJ previousFont = ::SelectObject(dc, font);
  RECT all{0, 0, kWidth, kHeight};
  ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  ::SetTextColor(dc, RGB(0, 0, 0));
  ::SetBkMode(dc, TRANSPARENT);
  ::TextOutW(dc, 2, 2, text.data(), static_cast<int>(text.size()));
  ::GdiFlush();
  int ink = 0;
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  for (int i = 0; i < kWidth * kHeight; ++i) {
    if ((pixels[i] & 0xFFFFFFu) != 0xFFFFFFu)
      ++ink;
  }
  ::SelectObject(dc, previousFont);
  ::SelectObject(dc, previousBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  return ink;
}

// Label1's own font is its description's bold 10 pt: the control is given the font asked for
// in weight 700, and its text is drawn with more ink than in the same font without bold.
TEST_F(Win32WindowTest, Label1IsAskedForAndDrawnInBold) {
  const auto font = reinterpret_cast<HFONT>(Send(Named("Label1"), WM_GETFONT));
  ASSERT_NE(font, nullptr);
  LOGFONTW asked{};
  ASSERT_NE(::GetObjectW(font, sizeof asked, &asked), 0);
  EXPECT_EQ(asked.lfWeight, FW_BOLD);
  LOGFONTW regular = asked;
  regular.lfWeight = FW_NORMAL;
  HFONT regularFont = ::CreateFontIndirectW(&regular);
  const std::wstring caption = TextOf(Named("Label1"));
  const int boldInk = InkOf(font, caption);
  const int regularInk = InkOf(regularFont, caption);
  ::DeleteObject(regularFont);
  EXPECT_GT(boldInk, regularInk) << "face " << Utf8FromWide(asked.lfFaceName);
}

// ---- scrolling: the components stay reachable and in place when the window's size changes --

struct ResizeCase {
  const char* name;
  int width, height;  // the outer size the window is given after scrolling
};

constexpr ResizeCase kResizeCases[] = {
    {"DesignedSize", 271, 273},
    {"Large", 600, 600},
};

class Win32ResizeTest : public Win32WindowTest, public testing::WithParamInterface<ResizeCase> {
 protected:
  POINT PlaceOfMemo1() const {
    RECT at{};
    ::GetWindowRect(Memo1(), &at);
    ::MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&at), 2);
    return {at.left, at.top};
  }
  void Resize(int width, int height) const {
    ::SetWindowPos(window_, nullptr, 0, 0, width, height,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ProcessPendingMessages();
  }
};

// Scrolled to the bottom right of a small window, then enlarged so that everything fits: the
// components are back at their designed places, and no scroll bar is left.
TEST_P(Win32ResizeTest, AnEnlargedWindowShowsTheComponentsAtTheirPlaces) {
  Resize(160, 160);
  Send(window_, WM_HSCROLL, SB_BOTTOM);
  Send(window_, WM_VSCROLL, SB_BOTTOM);
  ProcessPendingMessages();
  const POINT scrolled = PlaceOfMemo1();
  ASSERT_LT(scrolled.x, 8) << "the small window scrolled";
  ASSERT_LT(scrolled.y, 48);

  Resize(GetParam().width, GetParam().height);
  const POINT place = PlaceOfMemo1();
  EXPECT_EQ(place.x, 8);
  EXPECT_EQ(place.y, 48);
  const auto style = static_cast<DWORD>(::GetWindowLongW(window_, GWL_STYLE));
  EXPECT_EQ(style & (WS_HSCROLL | WS_VSCROLL), 0u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Win32ResizeTest, testing::ValuesIn(kResizeCases), test::RowName());

// ---- density: the components follow the text height, the window keeps its size ----------

TEST_F(Win32WindowTest, AtAHigherDensityTheComponentsGrowAndTheWindowScrolls) {
  SetScreenPixelsPerInchForTesting(192);
  auto large = std::make_unique<TForm1>();
  SetScreenPixelsPerInchForTesting(std::nullopt);
  HWND window = large->Native().window;
  ::ShowWindow(window, SW_SHOWNORMAL);
  ProcessPendingMessages();

  RECT outer{};
  ::GetWindowRect(window, &outer);
  EXPECT_EQ(outer.right - outer.left, 271);
  EXPECT_EQ(outer.bottom - outer.top, 273);
  RECT memo{};
  ::GetWindowRect(WindowOf(*large->Memo1), &memo);
  EXPECT_GT(memo.right - memo.left, 105);
  const auto style = static_cast<DWORD>(::GetWindowLongW(window, GWL_STYLE));
  EXPECT_NE(style & WS_VSCROLL, 0u) << "the components no longer fit, so the form scrolls";
}

}  // namespace
}  // namespace tf

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Every run of the command writes File.dat into the working folder.
  const tf::test::TemporaryDirectory folder;
  const std::filesystem::path started = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  int status = 0;
  {
    tf::TApplication application;
    status = RUN_ALL_TESTS();
  }
  // The last run leaves File.dat open; Associate closes it, so the folder can be removed.
  tf::DataFile().Associate(tf::kDataFileName);
  std::filesystem::current_path(started);
  return status;
}
