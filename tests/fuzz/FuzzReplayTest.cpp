// The fuzz checks as an ordinary test, for every build: the models against known answers, and
// every seed of the corpus replayed through the same checks the fuzz targets run.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzChecks.h"
#include "tests/support/NumberTextModel.h"
#include "tests/support/TransformModel.h"

namespace tf::fuzz {
namespace {

// For a row such as -$FFFFFFFF the digits wrap to -1 first and the minus then gives 1.
struct ModelNumberRow {
  const char* text = nullptr;
  std::optional<std::int32_t> value;  // nullopt: rejected
};

// A wrong model would make the fuzzer agree with a wrong parser; these pin it to the grammar.
const ModelNumberRow kModelNumbers[] = {
    // decimal and its range
    {"0", 0},
    {"-0", 0},
    {"+5", 5},
    {"007", 7},
    {"   -5", -5},
    {"2147483647", 2147483647},
    {"-2147483648", -2147483647 - 1},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"0000000000002147483647", 2147483647},
    {"99999999999999999999", std::nullopt},
    // hexadecimal and its wrap
    {"$FF", 255},
    {"x10", 16},
    {"X1f", 31},
    {"0X10", 16},
    {"-x10", -16},
    {"$FFFFFFFF", -1},
    {"-$FFFFFFFF", 1},
    {"-$80000000", -2147483647 - 1},
    {"$0FFFFFFFF", -1},
    {"$100000000", std::nullopt},
    // no digits, misplaced characters
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"-", std::nullopt},
    {"$", std::nullopt},
    {"0x", std::nullopt},
    {"+0x", std::nullopt},
    {"00x5", std::nullopt},
    {"0$5", std::nullopt},
    {"$-5", std::nullopt},
    {"--5", std::nullopt},
    {"- 5", std::nullopt},
    {"12 ", std::nullopt},
    {"\t12", std::nullopt},
    {"1e3", std::nullopt},
    {"$G", std::nullopt},
};

TEST(FuzzModels, NumberModelFollowsTheGrammar) {
  for (const ModelNumberRow& row : kModelNumbers) {
    SCOPED_TRACE(row.text);
    // Compares optionals, so a rejection equals only a rejection and never the value 0.
    EXPECT_EQ(ModelParseNumberText(row.text), row.value);
  }
}

struct ModelTransformRow {
  std::vector<std::int32_t> input;
  std::vector<std::int32_t> output;
};

// In these rows the numbers strictly between the first smallest and the first largest are each
// replaced by their sum. In {9, 2, 4, 1, 7} those are 2 and 4, giving 6 twice. {5, 1, 5, 0} pins
// the tie: counting from the first 5 gives 1 + 5 = 6, from the second nothing would change. The
// row with 2000000000 twice pins the 32-bit wrap: 4000000000 - 4294967296 = -294967296.
const ModelTransformRow kModelTransforms[] = {
    {{3, 1, 4, 1, 5, 9, 2, 6}, {3, 1, 10, 10, 10, 9, 2, 6}},
    {{5}, {5}},
    {{2, 2, 2}, {2, 2, 2}},
    {{7, -1}, {7, -1}},
    {{1, 5, 3, 8, 2}, {1, 8, 8, 8, 2}},
    {{9, 2, 4, 1, 7}, {9, 6, 6, 1, 7}},
    {{5, 1, 5, 0}, {5, 6, 6, 0}},
    {{0, 2000000000, 2000000000, 2147483647}, {0, -294967296, -294967296, 2147483647}},
    {{1, 9, 1, 3}, {1, 9, 1, 3}},
};

TEST(FuzzModels, TransformModelGivesTheWorkedExamples) {
  for (const ModelTransformRow& row : kModelTransforms) {
    // The rows have no names, so a failure is identified by its input numbers.
    SCOPED_TRACE(testing::PrintToString(row.input));
    EXPECT_EQ(ModelTransformRecords(row.input), row.output);
  }
}

TEST(FuzzModels, SplitCountsOneMoreLineThanLineFeeds) {
  EXPECT_EQ(SplitFuzzLines(""), std::vector<std::string>{});
  EXPECT_EQ(SplitFuzzLines("5"), std::vector<std::string>{"5"});
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ(SplitFuzzLines("1\n\n2\n"), (std::vector<std::string>{"1", "", "2", ""}));
}

// Binary mode keeps every byte of the seed as stored, line endings included.
std::string ReadSeed(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ReplayCorpus(const char* target, std::string (*check)(std::string_view)) {
  const std::filesystem::path folder = std::filesystem::path(TF_FUZZ_CORPUS_DIR) / target;
  int seeds = 0;
  // Only the folder itself is listed, in no fixed order, so a check must hold whichever seed ran
  // before. A missing folder throws.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    SCOPED_TRACE(entry.path().filename().string());
    // The seed's text is a temporary that lives until the check returns, long enough for the view
    // passed to it. A failing seed does not stop the rest.
    EXPECT_EQ(check(ReadSeed(entry.path())), "");
    ++seeds;
  }
  // An empty folder would otherwise pass without checking anything.
  EXPECT_GT(seeds, 0) << "no seeds in " << folder;
}

TEST(FuzzReplay, NumberTextSeedsAgreeWithTheModel) {
  ReplayCorpus("number_text", CheckNumberText);
}

// These seeds share CheckTransform's one file variable, so each also runs after what the previous
// seed left.
TEST(FuzzReplay, TransformSeedsAgreeWithTheModel) {
  ReplayCorpus("transform", CheckTransform);
}

TEST(FuzzReplay, FormDescriptionSeedsAreReadOrRefusedWithAReason) {
  ReplayCorpus("form_description", CheckFormDescription);
}

}  // namespace
}  // namespace tf::fuzz
