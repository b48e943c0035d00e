// The text rule by which the companion refuses an existing data file that is someone's text:
// bytes a text holds and a file of records does not (a NUL, a byte that is no UTF-8), the line
// break a text ends with, and a head cut inside a character.
#include <gtest/gtest.h>

#include <string>

#include "cli/DataFileText.h"
#include "tests/support/RowName.h"

namespace tf::test {
namespace {

using ::tf::test::PrintTo;

struct TextRow {
  const char* name;
  std::string bytes;  // the whole file, or its head when not `whole`
  bool whole;
  bool text;
};

const TextRow kTextRows[] = {
    // text
    {"TwoLines", "hello\nworld\n", true, true},
    {"CrLfLines", "one\r\ntwo\r\n", true, true},
    {"Cyrillic", "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\n", true, true},
    {"FourByteCharacter", "\xf0\x9f\x98\x80 ok\n", true, true},
    {"HeadCutInsideACharacter", "abc\xe2\x82", false, true},  // the last byte read apart
    // no text
    {"NoLineBreakAtTheEnd", "hello world!", true, false},
    {"NulByte", std::string("ab\0d\n", 5), true, false},
    {"RecordsOfSmallNumbers", std::string("\x05\0\0\0\x0a\0\0\x0a", 8), true, false},
    {"RecordOfMinusOne", "\xff\xff\xff\n", true, false},
    {"OverlongSlash", "\xc0\xaf\n", true, false},
    {"Surrogate", "\xed\xa0\x80\n", true, false},
    {"PastTheLastCharacter", "\xf4\x90\x80\x80\n", true, false},
    {"ContinuationWithoutLead", "a\x80\n", true, false},
    {"WholeFileCutInsideACharacter", "abc\xe2\x82\n", true, false},
    // a file of records whose bytes are all printable and whose last is LF reads as text
    {"PrintableRecordsEndingInLf", "AAAABBB\n", true, true},
};

class DataFileText : public testing::TestWithParam<TextRow> {};

TEST_P(DataFileText, ReadsAsTextOnlyWhereATextWould) {
  const TextRow& row = GetParam();
  // The head of the cut row is followed by more of the file, which ends in LF.
  const char last = row.whole ? row.bytes.back() : '\n';
  EXPECT_EQ(cli::ReadsAsText(row.bytes, row.whole, last), row.text);
}

INSTANTIATE_TEST_SUITE_P(Cli, DataFileText, testing::ValuesIn(kTextRows), RowName());

}  // namespace
}  // namespace tf::test
