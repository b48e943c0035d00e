// The reason the file services remember beside the code of their last failure on a thread: it
// belongs to that code alone, a later failure replaces it, a success leaves it, and every thread
// has its own.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/FailureReason.h"
#include "tests/support/RowName.h"

namespace tf::test {
namespace {

using ::tf::test::PrintTo;

// One remembered failure: a system error number, or (with `own`) a reason of the services'.
struct Remembered {
  IOCode code;
  int systemError = 0;
  bool own = false;
  OwnReason reason = OwnReason::AnotherRunHoldsTheDataFile;
};

void Remember(const Remembered& failure) {
  if (failure.own)
    RememberOwnReason(failure.code, failure.reason);
  else
    RememberSystemError(failure.code, failure.systemError);
}

struct ReasonRow {
  const char* name;
  std::vector<Remembered> remembered;  // in this order
  IOCode asked;
  std::string expected;  // "": no reason
};

// System error numbers 2, 5 and 112 mean a missing file, a refused access and a full disk in
// the Windows numbering; on POSIX they are just errnos whose texts differ from each other.
const std::array kReasons{
    ReasonRow{"TheCodeAskedGetsItsSystemText", {{3, 2}}, 3, SystemErrorText(2)},
    ReasonRow{"AnotherCodeGetsNone", {{3, 2}}, 100, ""},
    ReasonRow{"NoCodeGetsNone", {{3, 2}}, 0, ""},
    ReasonRow{"TheLaterFailureReplacesTheEarlier", {{3, 2}, {5, 5}}, 3, ""},
    ReasonRow{"TheLaterFailureIsTheOneKept", {{3, 2}, {5, 5}}, 5, SystemErrorText(5)},
    ReasonRow{"ASuccessLeavesIt", {{112, 112}, {0, 5}}, 112, SystemErrorText(112)},
    ReasonRow{"AWaitThatRanOut",
              {{32, 0, true, OwnReason::AnotherRunHoldsTheDataFile}},
              32,
              "another run holds the data file"},
    ReasonRow{"NoRegularFile", {{5, 0, true, OwnReason::NotARegularFile}}, 5, "not a regular file"},
    ReasonRow{"AReplacedDataFile",
              {{32, 0, true, OwnReason::DataFileReplaced}},
              32,
              "the data file was replaced during the run"},
    ReasonRow{"ASystemErrorAfterAnOwnReason",
              {{32, 0, true, OwnReason::AnotherRunHoldsTheDataFile}, {32, 5}},
              32,
              SystemErrorText(5)},
};

class FailureReasonTable : public testing::TestWithParam<ReasonRow> {};

TEST_P(FailureReasonTable, BelongsToTheLastFailureAndItsCodeAlone) {
  const ReasonRow& row = GetParam();
  // Each row in a thread of its own, so no row sees what another remembered.
  std::string reason = "(not asked)";
  std::thread([&] {
    for (const Remembered& failure : row.remembered)
      Remember(failure);
    reason = FailureReason(row.asked);
  }).join();
  EXPECT_EQ(reason, row.expected);
}

INSTANTIATE_TEST_SUITE_P(FailureReason, FailureReasonTable, testing::ValuesIn(kReasons), RowName());

TEST(FailureReason, IsKeptPerThread) {
  RememberSystemError(4, 2);
  std::string elsewhere = "(not asked)";
  std::thread([&] { elsewhere = FailureReason(4); }).join();
  EXPECT_EQ(elsewhere, "");
  EXPECT_EQ(FailureReason(4), SystemErrorText(2));
}

// The reason stands in parentheses after the code's text: the system's own final period or line
// break (Windows' message table ends each text with ".\r\n") would stand inside them.
TEST(SystemErrorText, IsOneLineWithoutAFinalPeriod) {
  for (const int error : {2, 3, 4, 5, 32, 112}) {
    SCOPED_TRACE(error);
    const std::string text = SystemErrorText(error);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
    EXPECT_NE(text.back(), '.') << text;
    EXPECT_NE(text.back(), ' ') << text;
  }
}

}  // namespace
}  // namespace tf::test
