// What the system's window management does to Form1 on Win32: maximised as its maximise box
// asks, the window stays so, and restored it is at its designed place and outer size again; a
// window minimised behind the failure box is restored and active once the box closes, also when
// a window manager minimised it (the UnderAWindowManager tests, run by
// tests/win32/under-a-window-manager.sh with openbox).
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "tests/support/RowName.h"
#include "tests/support/Win32Windows.h"
#include "tests/win32/ShownForm.h"

namespace tf::test {
namespace {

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

// ---- under a window manager ------------------------------------------------------------------

// The window manager's state of `window` once it is `wanted`, the messages of the thread
// handled meanwhile; what it is when the bound runs out otherwise.
std::string WindowManagerStateOnce(HWND window, const std::string& wanted) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::string state;
  while (std::chrono::steady_clock::now() < giveUp) {
    ProcessPendingMessages();
    state = WindowManagerState(window);
    if (state == wanted)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return state;
}

struct BehindTheBoxCase {
  const char* name;
  bool maximised;  // the state the window has before the box
};

void PrintTo(const BehindTheBoxCase& row, std::ostream* out) {
  *out << row.name;
}

constexpr BehindTheBoxCase kBehindTheBoxCases[] = {
    {"Normal", false},
    {"Maximised", true},
};

class Win32WindowManagerTest : public Win32WindowTest,
                               public testing::WithParamInterface<BehindTheBoxCase> {};

// The window manager iconifies the disabled window while the box is shown (xdotool asks it as
// a taskbar or a title bar's button does), which the system does not learn of: OK brings the
// window back all the same, in the state it had, active, with the focus where it was.
TEST_P(Win32WindowManagerTest, UnderAWindowManager_MinimisedThroughItBehindTheBox_IsRestored) {
  const BehindTheBoxCase& row = GetParam();
  if (row.maximised) {
    ::SendMessageW(window_, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ProcessPendingMessages();
  }
  ASSERT_EQ(WindowManagerStateOnce(window_, "Normal"), "Normal") << "no window manager manages it";
  std::string whileShown;
  const ErrorBoxSeen seen = Click([&] {
    RunOnTheHost("xdotool windowminimize --sync " + std::to_string(XWindowOf(window_)));
    whileShown = WindowManagerStateOnce(window_, "Iconic");
  });
  ASSERT_TRUE(seen.shown);
  ASSERT_EQ(whileShown, "Iconic");
  EXPECT_EQ(WindowManagerStateOnce(window_, "Normal"), "Normal");
  EXPECT_FALSE(::IsIconic(window_));
  EXPECT_EQ(::IsZoomed(window_) != FALSE, row.maximised);
  EXPECT_EQ(::GetActiveWindow(), window_);
  EXPECT_EQ(::GetFocus(), Button1());
  if (!row.maximised) {
    EXPECT_EQ(PlaceAndOuterSize(window_), kDesignedPlaceAndOuterSize);
  }
}

INSTANTIATE_TEST_SUITE_P(States, Win32WindowManagerTest, testing::ValuesIn(kBehindTheBoxCases),
                         RowName());

}  // namespace
}  // namespace tf::test
