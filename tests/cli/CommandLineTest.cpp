// The companion's command line as ParseCommandLine reads it: --wait's seconds as milliseconds,
// and the usage error, naming the value as typed, for one that is not a whole number of
// seconds a 32-bit count of milliseconds holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "platform/files/FileServices.h"
#include "tests/support/RowName.h"

namespace tf::test {
namespace {

using ::tf::test::PrintTo;

// Parses `args` after a program name, as main would get them (getopt_long may reorder them).
cli::Options Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "typed-files-cli");
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  return cli::ParseCommandLine(static_cast<int>(args.size()), argv.data());
}

struct GoodWaitRow {
  const char* name;
  std::vector<std::string> args;
  std::int32_t milliseconds;
};

const GoodWaitRow kGoodWaits[] = {
    {"Absent", {}, kWaitForever},
    {"Zero", {"--wait=0"}, 0},
    {"OneSecondApart", {"--wait", "1"}, 1000},
    {"ShortJoined", {"-w3"}, 3000},
    {"ShortApart", {"-w", "3"}, 3000},
    {"ShortenedName", {"--wa=5"}, 5000},
    {"LeadingZeros", {"--wait=0007"}, 7000},
    {"Longest", {"--wait=2147483"}, 2147483000},
    {"LastOneCounts", {"--wait=1", "-w", "2"}, 2000},
    {"AfterTheInput", {"in.txt", "--wait=4"}, 4000},
};

class GoodWait : public testing::TestWithParam<GoodWaitRow> {};

TEST_P(GoodWait, IsTakenAsMilliseconds) {
  const GoodWaitRow& row = GetParam();
  const cli::Options options = Parse(row.args);
  EXPECT_EQ(options.action, cli::Options::Action::Run) << options.problem;
  EXPECT_EQ(options.lockWaitMilliseconds, row.milliseconds);
}

INSTANTIATE_TEST_SUITE_P(CommandLine, GoodWait, testing::ValuesIn(kGoodWaits), RowName());

struct BadWaitRow {
  const char* name;
  const char* seconds;
};

const BadWaitRow kBadWaits[] = {
    {"Empty", ""},
    {"Negative", "-1"},
    {"Plus", "+1"},
    {"LeadingSpace", " 1"},
    {"TrailingSpace", "1 "},
    {"Fraction", "1.5"},
    {"Unit", "5s"},
    {"Word", "soon"},
    {"Hexadecimal", "0x10"},
    {"OneSecondTooLong", "2147484"},
    {"PastSixtyFourBits", "99999999999999999999"},
};

class BadWait : public testing::TestWithParam<BadWaitRow> {};

TEST_P(BadWait, IsAUsageErrorThatNamesTheValue) {
  const BadWaitRow& row = GetParam();
  const std::string seconds = row.seconds;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--wait=" + seconds}, std::vector<std::string>{"-w", seconds}}) {
    SCOPED_TRACE(args.front());
    const cli::Options options = Parse(args);
    EXPECT_EQ(options.action, cli::Options::Action::UsageError);
    EXPECT_EQ(options.problem, "invalid number of seconds to wait: '" + seconds + "'");
  }
}

INSTANTIATE_TEST_SUITE_P(CommandLine, BadWait, testing::ValuesIn(kBadWaits), RowName());

}  // namespace
}  // namespace tf::test
