// Names for the rows of a parameterised GoogleTest table: each row struct has a `name` member
// of letters, digits and "_". A functor rather than a lambda, because a lambda's parameter
// would shadow the one that INSTANTIATE_TEST_SUITE_P declares.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace tf::test {

struct RowName {
  template <typename Row>
  std::string operator()(const testing::TestParamInfo<Row>& param) const {
    return param.param.name;
  }
};

}  // namespace tf::test
