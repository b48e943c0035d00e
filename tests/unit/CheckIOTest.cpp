// I/O codes: the code table's texts, the "I/O error %d" form for every other code, and
// CheckIO's handling of the calling thread's pending code.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string_view>
#include <thread>

#include "core/CheckIO.h"
#include "core/Exception.h"

namespace tf::test {
namespace {

struct CodeText {
  IOCode code;
  std::string_view text;
};

constexpr std::array kCodeTexts{
    // the table's rows
    CodeText{2, "File not found"},
    CodeText{3, "Invalid filename"},
    CodeText{4, "Too many open files"},
    CodeText{5, "File access denied"},
    CodeText{100, "Read beyond end of file"},
    CodeText{101, "Disk full"},
    CodeText{106, "Invalid numeric input"},
    // every other code, the record layer's own and the system's, in signed decimal
    CodeText{1, "I/O error 1"},
    CodeText{6, "I/O error 6"},
    CodeText{32, "I/O error 32"},
    CodeText{102, "I/O error 102"},
    CodeText{103, "I/O error 103"},
    CodeText{112, "I/O error 112"},
    CodeText{0x20000047, "I/O error 536870983"},
    CodeText{-1, "I/O error -1"},
    CodeText{-5, "I/O error -5"},  // the sign is no table lookup by magnitude
    CodeText{INT32_MIN, "I/O error -2147483648"},
    CodeText{INT32_MAX, "I/O error 2147483647"},
};

class CheckIOTest : public testing::Test {
 protected:
  void SetUp() override { SetPendingIOCode(0); }
  void TearDown() override { SetPendingIOCode(0); }
};

TEST_F(CheckIOTest, CheckIORaisesEachCodeWithItsTextAndClearsIt) {
  for (const CodeText& row : kCodeTexts) {
    SCOPED_TRACE(row.code);
    EXPECT_EQ(IOErrorMessage(row.code), row.text);
    SetPendingIOCode(row.code);
    try {
      CheckIO();
      ADD_FAILURE() << "nothing raised";
    } catch (const EInOutError& error) {
      EXPECT_EQ(error.Code(), row.code);
      EXPECT_EQ(error.Message(), row.text);
    }
    EXPECT_EQ(PendingIOCode(), 0);
    EXPECT_NO_THROW(CheckIO()) << "the same failure reported twice";
  }
}

TEST_F(CheckIOTest, CheckIOWithNothingPendingRaisesNothing) {
  EXPECT_NO_THROW(CheckIO());
  EXPECT_EQ(PendingIOCode(), 0);
}

TEST_F(CheckIOTest, TheErrorIsAnExceptionCarryingTheText) {
  SetPendingIOCode(2);
  try {
    CheckIO();
    ADD_FAILURE() << "nothing raised";
  } catch (const Exception& error) {
    EXPECT_STREQ(error.what(), "File not found");
  }
}

TEST_F(CheckIOTest, EachThreadHasItsOwnPendingCode) {
  SetPendingIOCode(7);
  IOCode seenAtStart = -1;
  IOCode raisedThere = -1;
  std::thread other([&] {
    seenAtStart = PendingIOCode();
    SetPendingIOCode(9);
    try {
      CheckIO();
    } catch (const EInOutError& error) {
      raisedThere = error.Code();
    }
  });
  other.join();
  EXPECT_EQ(seenAtStart, 0);
  EXPECT_EQ(raisedThere, 9);
  EXPECT_EQ(PendingIOCode(), 7) << "the other thread's code reached this one";
}

}  // namespace
}  // namespace tf::test
