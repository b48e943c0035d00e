// The Windows program typed-files.exe as a user meets it, under the real system (Wine in CI):
// started as a process of its own in an empty folder, driven by real input events (SendInput:
// mouse clicks and key strokes through the system's input queue), watched from outside through
// its windows, and closed. Every wait is bounded, so a program that never shows a window or
// never ends fails its test instead of hanging the run.
#include <gtest/gtest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "tests/support/RowName.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/Win32Windows.h"

namespace tf {
namespace {

using ::tf::test::ClassOf;
using ::tf::test::ClickAt;
using ::tf::test::KeyInput;
using ::tf::test::PrintTo;
using ::tf::test::SendInputs;
using ::tf::test::TextOf;
using namespace std::chrono_literals;

// No step of a healthy run comes near this; it only keeps a broken one from hanging.
constexpr auto kGiveUpAfter = 30s;

bool WaitFor(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + kGiveUpAfter;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// The program's path as Windows sees it: the build gives a path of the host, which Wine
// reaches through drive Z:.
std::wstring ProgramPath() {
  std::wstring path;
  for (const char c : std::string(TF_PROGRAM_PATH))
    path += c == '/' ? L'\\' : static_cast<wchar_t>(c);
  return path.starts_with(L'\\') ? L"Z:" + path : path;
}

// One run of typed-files.exe in a fresh folder; ended by force if a test leaves it running.
class ProgramRun {
 public:
  explicit ProgramRun(std::optional<WORD> showRequest = std::nullopt) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (showRequest) {
      startup.dwFlags = STARTF_USESHOWWINDOW;
      startup.wShowWindow = *showRequest;
    }
    std::wstring commandLine = L"\"" + ProgramPath() + L"\"";
    const std::wstring folder = folder_.Path().wstring();
    started_ = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                folder.c_str(), &startup, &process_) != FALSE;
  }
  ~ProgramRun() {
    if (!started_)
      return;
    if (::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
      ::TerminateProcess(process_.hProcess, 1);
      ::WaitForSingleObject(process_.hProcess, INFINITE);
    }
    ::CloseHandle(process_.hThread);
    ::CloseHandle(process_.hProcess);
  }
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  bool Started() const { return started_; }

  // The first visible top-level window of the program of class `windowClass` (any when
  // empty), or nullptr.
  HWND Window(const std::wstring& windowClass = L"") const {
    struct Search {
      DWORD process;
      const std::wstring& windowClass;
      HWND found = nullptr;
    } search{process_.dwProcessId, windowClass};
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
          auto& s = *reinterpret_cast<Search*>(data);
          DWORD owner = 0;
          ::GetWindowThreadProcessId(window, &owner);
          if (owner != s.process || !::IsWindowVisible(window) ||
              (!s.windowClass.empty() && ClassOf(window) != s.windowClass))
            return TRUE;
          s.found = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }
  // The main window, once the program has shown it.
  HWND MainWindow() const {
    HWND main = nullptr;
    WaitFor([&] {
      main = Window();
      return main != nullptr && ClassOf(main) != L"#32770";
    });
    return main;
  }
  // Waits for the end of the process and gives its exit code, or nullopt if it does not end.
  std::optional<DWORD> ExitCode() const {
    if (::WaitForSingleObject(
            process_.hProcess,
            static_cast<DWORD>(std::chrono::milliseconds(kGiveUpAfter).count())) != WAIT_OBJECT_0)
      return std::nullopt;
    DWORD code = 0;
    ::GetExitCodeProcess(process_.hProcess, &code);
    return code;
  }
  const std::filesystem::path& Folder() const { return folder_.Path(); }

 private:
  test::TemporaryDirectory folder_;
  PROCESS_INFORMATION process_{};
  bool started_ = false;
};

// The main window's controls by their system class, left to right: Memo1, Memo2; Button1.
struct Controls {
  HWND memo1 = nullptr;
  HWND memo2 = nullptr;
  HWND button1 = nullptr;
};

Controls ControlsOf(HWND main) {
  std::vector<HWND> children;
  ::EnumChildWindows(
      main,
      [](HWND child, LPARAM data) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(data)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&children));
  Controls controls;
  for (HWND child : children) {
    RECT at{};
    ::GetWindowRect(child, &at);
    if (ClassOf(child) == L"Button") {
      controls.button1 = child;
    } else if (ClassOf(child) == L"Edit") {
      RECT first{};
      if (controls.memo1 != nullptr)
        ::GetWindowRect(controls.memo1, &first);
      if (controls.memo1 == nullptr || at.left < first.left) {
        controls.memo2 = controls.memo1;
        controls.memo1 = child;
      } else {
        controls.memo2 = child;
      }
    }
  }
  return controls;
}

// ---- real input ----------------------------------------------------------------------------

// Types digits, line breaks ("\n" is the Enter key) and tabs as key strokes.
void Type(const std::string& text) {
  std::vector<INPUT> inputs;
  for (const char c : text) {
    const WORD key = c == '\n'   ? WORD{VK_RETURN}
                     : c == '\t' ? WORD{VK_TAB}
                                 : static_cast<WORD>(c);  // '0'..'9' are their own key codes
    inputs.push_back(KeyInput(key, false));
    inputs.push_back(KeyInput(key, true));
  }
  SendInputs(inputs);
}

void PressWithShift(WORD key) {
  SendInputs({KeyInput(VK_SHIFT, false), KeyInput(key, false), KeyInput(key, true),
              KeyInput(VK_SHIFT, true)});
}

void PressAltF4() {
  SendInputs({KeyInput(VK_MENU, false), KeyInput(VK_F4, false), KeyInput(VK_F4, true),
              KeyInput(VK_MENU, true)});
}

// The control that has the keyboard focus in the program's window thread.
HWND FocusIn(HWND main) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  ::GetGUIThreadInfo(::GetWindowThreadProcessId(main, nullptr), &info);
  return info.hwndFocus;
}

// ---- starting and ending ---------------------------------------------------------------------

struct StartCase {
  const char* name;
  std::optional<WORD> showRequest;
  bool maximized;
  bool minimized;
};

const StartCase kStartCases[] = {
    {"NoRequest", std::nullopt, false, false},
    {"Normal", WORD{SW_SHOWNORMAL}, false, false},
    {"Maximized", WORD{SW_SHOWMAXIMIZED}, true, false},
    {"MinimizedWithoutActivation", WORD{SW_SHOWMINNOACTIVE}, false, true},
    // Any other request opens the designed state.
    {"Hidden", WORD{SW_HIDE}, false, false},
};

class ProgramStartTest : public testing::TestWithParam<StartCase> {};

TEST_P(ProgramStartTest, ShowsTheMainWindowAsRequestedAndExitsWith0WhenClosed) {
  const StartCase& row = GetParam();
  ProgramRun run(row.showRequest);
  ASSERT_TRUE(run.Started()) << "cannot start the program";
  HWND main = run.MainWindow();
  ASSERT_NE(main, nullptr) << "the program shows no window";
  EXPECT_EQ(TextOf(main), L"Типизированные файлы");
  EXPECT_EQ(::IsZoomed(main) != FALSE, row.maximized);
  EXPECT_EQ(::IsIconic(main) != FALSE, row.minimized);
  if (!row.maximized && !row.minimized) {
    RECT outer{};
    ::GetWindowRect(main, &outer);
    EXPECT_EQ(outer.left, 192);
    EXPECT_EQ(outer.top, 125);
    EXPECT_EQ(outer.right - outer.left, 271);
    EXPECT_EQ(outer.bottom - outer.top, 273);
  }
  ::PostMessageW(main, WM_CLOSE, 0, 0);  // as the close box does
  EXPECT_EQ(run.ExitCode(), DWORD{0});
}

INSTANTIATE_TEST_SUITE_P(ShowRequests, ProgramStartTest, testing::ValuesIn(kStartCases),
                         test::RowName());

// Started minimised (Wine maps the window iconic, with no place for the window manager to
// keep) and restored through the window manager, as a taskbar does: the window comes back at
// its designed place and outer size, not where the window manager would place a new window.
TEST(ProgramStartTest, UnderAWindowManager_StartedMinimisedAndRestoredThroughIt_IsAsDesigned) {
  ProgramRun run(WORD{SW_SHOWMINNOACTIVE});
  ASSERT_TRUE(run.Started()) << "cannot start the program";
  HWND main = run.MainWindow();
  ASSERT_NE(main, nullptr) << "the program shows no window";
  ASSERT_TRUE(WaitFor([&] { return test::WindowManagerState(main) == "Iconic"; }))
      << "no window manager manages it";
  test::RunOnTheHost("xdotool windowactivate " + std::to_string(test::XWindowOf(main)));
  const auto placeAndSize = [&] {
    RECT outer{};
    ::GetWindowRect(main, &outer);
    return std::array<LONG, 4>{outer.left, outer.top, outer.right - outer.left,
                               outer.bottom - outer.top};
  };
  constexpr std::array<LONG, 4> kDesigned{192, 125, 271, 273};
  EXPECT_TRUE(WaitFor([&] { return ::IsIconic(main) == FALSE && placeAndSize() == kDesigned; }));
  EXPECT_EQ(test::WindowManagerState(main), "Normal");
  EXPECT_EQ(placeAndSize(), kDesigned);
  ::PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(run.ExitCode(), DWORD{0});
}

// ---- a session of real input -----------------------------------------------------------------

class ProgramSessionTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run_.Started()) << "cannot start the program";
    main_ = run_.MainWindow();
    ASSERT_NE(main_, nullptr) << "the program shows no window";
    controls_ = ControlsOf(main_);
    ASSERT_NE(controls_.memo1, nullptr);
    ASSERT_NE(controls_.memo2, nullptr);
    ASSERT_NE(controls_.button1, nullptr);
    ::SetForegroundWindow(main_);
  }

  // Closes the program as a user does, with Alt+F4 on its active main window.
  void CloseWithAltF4AndExpectExitCode0() {
    ::SetForegroundWindow(main_);
    ClickAt(controls_.memo1);
    PressAltF4();
    EXPECT_EQ(run_.ExitCode(), DWORD{0});
  }

  ProgramRun run_;
  HWND main_ = nullptr;
  Controls controls_;
};

TEST_F(ProgramSessionTest, TransformsTypedNumbersWhenTheButtonIsClicked) {
  ClickAt(controls_.memo1);
  Type("9\n2\n4\n1\n7");
  ASSERT_TRUE(WaitFor([&] { return TextOf(controls_.memo1) == L"9\r\n2\r\n4\r\n1\r\n7"; }))
      << "Memo1 holds: " << testing::PrintToString(TextOf(controls_.memo1));
  ClickAt(controls_.button1);
  EXPECT_TRUE(WaitFor([&] { return TextOf(controls_.memo2) == L"9\r\n6\r\n6\r\n1\r\n7\r\n"; }))
      << "Memo2 holds: " << testing::PrintToString(TextOf(controls_.memo2));
  EXPECT_EQ(::SendMessageW(controls_.memo2, EM_GETLINECOUNT, 0, 0), 6);
  EXPECT_TRUE(std::filesystem::exists(run_.Folder() / "File.dat"));
  CloseWithAltF4AndExpectExitCode0();
}

TEST_F(ProgramSessionTest, AnEmptyInputShowsTheErrorBoxAndTheProgramGoesOn) {
  ClickAt(controls_.button1);
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (box = run_.Window(L"#32770")) != nullptr; })) << "no error box";
  EXPECT_EQ(TextOf(box), L"typed-files");
  std::wstring text;
  ::EnumChildWindows(
      box,
      [](HWND child, LPARAM data) -> BOOL {
        if (ClassOf(child) == L"Static" && !TextOf(child).empty())
          *reinterpret_cast<std::wstring*>(data) = TextOf(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&text));
  EXPECT_EQ(text, L"Read beyond end of file.");
  EXPECT_FALSE(::IsWindowEnabled(main_)) << "the main window takes no input while it is shown";

  HWND ok = ::GetDlgItem(box, IDOK);
  ASSERT_NE(ok, nullptr);
  ClickAt(ok);
  EXPECT_TRUE(WaitFor([&] { return !::IsWindow(box); })) << "OK does not close the box";
  EXPECT_TRUE(WaitFor([&] { return ::IsWindowEnabled(main_) != FALSE; }));
  EXPECT_EQ(TextOf(controls_.memo2), L"");

  // The program goes on: the next click runs a new command.
  ClickAt(controls_.memo1);
  Type("5");
  ClickAt(controls_.button1);
  EXPECT_TRUE(WaitFor([&] { return TextOf(controls_.memo2) == L"5\r\n"; }));
  CloseWithAltF4AndExpectExitCode0();
}

// ---- the keyboard, from a click into Memo1 ---------------------------------------------------

struct KeysCase {
  const char* name;
  // Key strokes: t Tab, T Shift+Tab, e Enter, s Space, r Right, l Left; digits are typed.
  const char* keys;
  const char* focus;  // Memo1, Memo2 or Button1
  const wchar_t* memo1;
  const wchar_t* memo2;
};

const KeysCase kKeysCases[] = {
    {"TabToMemo2", "t", "Memo2", L"", L""},
    {"TabTabToButton1", "tt", "Button1", L"", L""},
    {"ShiftTabWrapsBackToButton1", "T", "Button1", L"", L""},
    {"ShiftTabFromButton1ToMemo2", "ttT", "Memo2", L"", L""},
    {"RightOnButton1ToMemo1", "ttr", "Memo1", L"", L""},
    {"LeftOnButton1ToMemo2", "ttl", "Memo2", L"", L""},
    {"EnterOnButton1Runs", "5tte", "Button1", L"5", L"5\r\n"},
    {"SpaceOnButton1Runs", "5tts", "Button1", L"5", L"5\r\n"},
    {"EnterInMemo1TypesALineBreak", "5e6", "Memo1", L"5\r\n6", L""},
};

class ProgramKeysTest : public ProgramSessionTest, public testing::WithParamInterface<KeysCase> {};

TEST_P(ProgramKeysTest, MoveTheFocusOrRunTheCommand) {
  const KeysCase& row = GetParam();
  // What a key stroke can change. Every stroke of the table changes it, so waiting for the
  // change after each one keeps the strokes and the checks in step with the program, and a
  // state passed on the way is never taken for the end.
  const auto state = [&] {
    return std::make_tuple(FocusIn(main_), TextOf(controls_.memo1), TextOf(controls_.memo2));
  };
  ClickAt(controls_.memo1);
  ASSERT_TRUE(WaitFor([&] { return FocusIn(main_) == controls_.memo1; }));
  for (const char* key = row.keys; *key != '\0'; ++key) {
    const auto before = state();
    switch (*key) {
      case 't':
        Type("\t");
        break;
      case 'T':
        PressWithShift(VK_TAB);
        break;
      case 'e':
        Type("\n");
        break;
      case 's':
        SendInputs({KeyInput(VK_SPACE, false), KeyInput(VK_SPACE, true)});
        break;
      case 'r':
        SendInputs({KeyInput(VK_RIGHT, false), KeyInput(VK_RIGHT, true)});
        break;
      case 'l':
        SendInputs({KeyInput(VK_LEFT, false), KeyInput(VK_LEFT, true)});
        break;
      default:
        Type(std::string(1, *key));
        break;
    }
    ASSERT_TRUE(WaitFor([&] { return state() != before; }))
        << "the stroke '" << *key << "' of \"" << row.keys << "\" changed nothing";
  }
  const std::string focusName = row.focus;
  HWND focus = focusName == "Memo1"   ? controls_.memo1
               : focusName == "Memo2" ? controls_.memo2
                                      : controls_.button1;
  EXPECT_EQ(FocusIn(main_), focus) << "expected the focus on " << row.focus;
  EXPECT_EQ(TextOf(controls_.memo1), row.memo1);
  EXPECT_EQ(TextOf(controls_.memo2), row.memo2);
  EXPECT_EQ(run_.Window(L"#32770"), nullptr) << "no failure";
  CloseWithAltF4AndExpectExitCode0();
}

INSTANTIATE_TEST_SUITE_P(KeyStrokes, ProgramKeysTest, testing::ValuesIn(kKeysCases),
                         test::RowName());

}  // namespace
}  // namespace tf
