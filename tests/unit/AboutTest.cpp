// The end of --help: a line for the bug address and one for the home page, each only when the
// build names one, so a build without them shows no empty or made-up address.
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "base/About.h"

namespace tf::test {
namespace {

struct FooterCase {
  std::string_view bugAddress;
  std::string_view homepage;
  std::string_view footer;
};

constexpr std::array kFooters{
    FooterCase{"bugs@typed-files.test", "https://typed-files.test/",
               "\nReport bugs to: bugs@typed-files.test\n"
               "typed-files home page: <https://typed-files.test/>\n"},
    // one of the two: its line alone, after the blank line that parts it from the options
    FooterCase{"bugs@typed-files.test", "", "\nReport bugs to: bugs@typed-files.test\n"},
    FooterCase{"", "https://typed-files.test/",
               "\ntyped-files home page: <https://typed-files.test/>\n"},
    // neither: not even the blank line, so --help ends with its last own line
    FooterCase{"", "", ""},
};

TEST(HelpFooter, HasALineForEachSettingTheBuildNames) {
  for (const FooterCase& row : kFooters) {
    SCOPED_TRACE(std::string(row.bugAddress) + " | " + std::string(row.homepage));
    EXPECT_EQ(HelpFooter(row.bugAddress, row.homepage), row.footer);
  }
}

}  // namespace
}  // namespace tf::test
