// The read-only box's known rows: counts set, forgotten and reset, lines added after a wrapped
// line is known (the sums then grow in place), each checked against a plain count of every line's
// rows at every line and every row.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "platform/window/KnownRows.h"
#include "tests/support/RowName.h"

namespace tf {
namespace {

using ::tf::test::PrintTo;  // rows print as their names

// One step: Reset to `lines`, Grow to `lines`, or Set `line` to `rows`.
struct Step {
  enum Kind { Reset, Grow, Set } kind;
  std::size_t lines = 0;  // Reset, Grow; Set: the line
  std::uint32_t rows = 1;
};

struct StepsRow {
  const char* name;
  std::vector<Step> steps;
};

const StepsRow kSteps[] = {
    {"NothingWraps", {{Step::Reset, 5}}},
    {"OneLineWraps", {{Step::Reset, 5}, {Step::Set, 2, 4}}},
    {"TheFirstAndTheLastWrap", {{Step::Reset, 7}, {Step::Set, 0, 3}, {Step::Set, 6, 2}}},
    {"AWrappedLineForgotten", {{Step::Reset, 4}, {Step::Set, 1, 5}, {Step::Set, 1, 1}}},
    {"ACountChanged", {{Step::Reset, 4}, {Step::Set, 1, 5}, {Step::Set, 3, 2}, {Step::Set, 1, 2}}},
    // Asked between steps, so the sums are built and then grow with the text.
    {"LinesAddedAfterAWrappedLine",
     {{Step::Reset, 3}, {Step::Set, 1, 6}, {Step::Grow, 4}, {Step::Grow, 17}, {Step::Set, 12, 3}}},
    {"LinesAddedBeforeAnything", {{Step::Reset, 1}, {Step::Grow, 9}, {Step::Set, 8, 2}}},
    {"ResetDropsWhatWasKnown", {{Step::Reset, 6}, {Step::Set, 2, 9}, {Step::Reset, 6}}},
    {"AnEmptyText", {{Step::Reset, 0}}},
    {"ALineOutsideTheText", {{Step::Reset, 2}, {Step::Set, 2, 5}}},
};

class KnownRowsSteps : public testing::TestWithParam<StepsRow> {};

TEST_P(KnownRowsSteps, CountAsEveryLinesRows) {
  KnownRows known;
  std::vector<std::uint32_t> rows(1, 1);  // every line's rows, counted plainly
  for (const Step& step : GetParam().steps) {
    switch (step.kind) {
      case Step::Reset:
        known.Reset(step.lines);
        rows.assign(std::max<std::size_t>(step.lines, 1), 1);
        break;
      case Step::Grow:
        known.Grow(step.lines);
        rows.resize(step.lines, 1);
        break;
      case Step::Set:
        known.Set(step.lines, step.rows);
        if (step.lines < rows.size())
          rows[step.lines] = step.rows;
        break;
    }
    ASSERT_EQ(known.Lines(), rows.size());
    EXPECT_EQ(known.Total(), std::accumulate(rows.begin(), rows.end(), std::uint64_t{0}));
    std::uint64_t first = 0;
    for (std::size_t line = 0; line < rows.size(); ++line) {
      SCOPED_TRACE(line);
      EXPECT_EQ(known.FirstRowOf(line), first);
      for (std::uint32_t row = 0; row < rows[line]; ++row) {
        const auto [foundLine, foundRow] = known.LineOfRow(first + row);
        EXPECT_EQ(foundLine, line) << "row " << first + row;
        EXPECT_EQ(foundRow, row) << "row " << first + row;
      }
      first += rows[line];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, KnownRowsSteps, testing::ValuesIn(kSteps), test::RowName());

TEST(KnownRows, SetTellsWhetherACountChanged) {
  KnownRows known;
  known.Reset(3);
  EXPECT_FALSE(known.Set(1, 1));
  EXPECT_TRUE(known.Set(1, 4));
  EXPECT_FALSE(known.Set(1, 4));
  EXPECT_TRUE(known.Set(1, 1));
}

}  // namespace
}  // namespace tf
