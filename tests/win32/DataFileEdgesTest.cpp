// The Win32 window program at the edges of its data file: a click while another run holds the
// data file's lock waits for that run a bounded time only, then shows the sharing violation.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/files/FileServices.h"
#include "platform/window/win32/WideText.h"
#include "tests/support/Win32Windows.h"
#include "tests/win32/ShownForm.h"

namespace tf::test {
namespace {

using win32::Utf8FromWide;

// Another run holds File.dat's lock for longer than the window waits: the click gives up within
// a bound with the sharing-violation code, and the window goes on answering. Catches a click
// that waits for good with the window frozen.
TEST_F(Win32WindowTest, AClickWhileAnotherRunHoldsTheDataFileGivesUpWithCode32) {
  DataFileLock held;  // another handle's lock, as another run's would be
  ASSERT_EQ(SystemFileServices().LockDataFile("File.dat", 0, held), 0);
  ASSERT_TRUE(held.Held());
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

}  // namespace
}  // namespace tf::test
