// What the system's window management does to Form1 on Win32: maximised as its maximise box
// asks, the window stays so, and restored it is at its designed place and outer size again; a
// window minimised behind the failure box is restored and active once the box closes.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tf::test
