// Names for the rows of a parameterised GoogleTest table: each row struct has a `name` member
// of letters, digits and "_", used for the test's name and when GoogleTest prints the row.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace tf::test {

// A functor rather than a lambda, because a lambda's parameter would shadow the one that
// INSTANTIATE_TEST_SUITE_P declares.
struct RowName {
  template <typename Row>
  std::string operator()(const testing::TestParamInfo<Row>& param) const {
    return param.param.name;
  }
};

// Prints a row as its name instead of its raw bytes. Rows live in a test file's unnamed
// namespace, which argument-dependent lookup searches alone: that file declares
// `using ::tf::test::PrintTo;` inside it.
template <typename Row>
requires requires(const Row& row) {
  std::string_view(row.name);
}
void PrintTo(const Row& row, std::ostream* out) {
  *out << row.name;
}

}  // namespace tf::test
