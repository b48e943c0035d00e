// Number text: the grammar as tables of valid texts with their values and invalid texts with
// the reason each one is rejected; the exact message texts; plain decimal output.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Exception.h"
#include "core/NumberText.h"
#include "tests/support/RowName.h"

namespace tf::test {
namespace {

using ::tf::test::PrintTo;  // GoogleTest prints this file's rows by their names

using namespace std::string_view_literals;

constexpr std::int32_t kUntouched = 0x5EED5EED;  // never the value of any row below

// The message for a rejected text. Appended piece by piece: GCC 12 at -O3 warns falsely
// (-Wrestrict) on a chain of string additions.
std::string RejectionMessage(std::string_view text) {
  std::string message("'");
  // Appends the view by its length, so a NUL inside the text stays in the expected message.
  message.append(text).append("' is not a valid integer value");
  return message;
}

// The name becomes part of the test's name, so it must be unique within its table; GoogleTest
// refuses duplicates. The other table may reuse it, as MinusDollar does, because it feeds another
// suite.
struct ValidText {
  const char* name;
  std::string_view text;
  std::int32_t value;
};

// Decimal rows are bound by the signed range, so the last digit may reach 7, or 8 after a minus.
// Hexadecimal rows fill 32 bits first and apply the sign afterwards: $FFFFFFFF is -1, so
// -$FFFFFFFF is 1, while negating $80000000 wraps back to the same bits and stays INT32_MIN.
// Leading zeros do not count towards the digits, so $0FFFFFFFF still fits.
constexpr std::array kValidTexts{
    // plain decimal, signs, leading spaces
    ValidText{"Zero", "0", 0},
    ValidText{"PlusZero", "+0", 0},
    ValidText{"MinusZero", "-0", 0},
    ValidText{"LeadingZeros", "007", 7},
    ValidText{"PlusFive", "+5", 5},
    ValidText{"LeadingSpace", " 12", 12},
    ValidText{"SpacesThenMinus", "   -5", -5},
    // decimal range: the guard before the last digit and the bounds themselves
    ValidText{"LargestPositive", "2147483647", 2147483647},
    ValidText{"SmallestNegative", "-2147483648", INT32_MIN},
    ValidText{"NegatedLargest", "-2147483647", -2147483647},
    ValidText{"AtGuardTimesTen", "2147483640", 2147483640},
    ValidText{"BelowGuard", "1999999999", 1999999999},
    ValidText{"ManyLeadingZeros", "0000000000002147483647", 2147483647},
    ValidText{"ManyLeadingZerosNegative", "-0000000000002147483648", INT32_MIN},
    // hexadecimal prefixes, both cases of digits
    ValidText{"DollarUpper", "$FF", 255},
    ValidText{"DollarLower", "$ff", 255},
    ValidText{"DollarMixed", "$aBcD", 0xABCD},
    ValidText{"ZeroXLower", "0x10", 16},
    ValidText{"ZeroXUpper", "0X10", 16},
    ValidText{"XAlone", "x10", 16},
    ValidText{"UpperXAlone", "X1f", 31},
    ValidText{"DollarZero", "$0", 0},
    ValidText{"ZeroXZero", "0x0", 0},
    ValidText{"SpacesSignHex", "  +0x7fffffff", 2147483647},
    // hexadecimal signs and the 32 bits taken as two's complement
    ValidText{"MinusDollar", "-$10", -16},
    ValidText{"MinusZeroX", "-0x10", -16},
    ValidText{"MinusX", "-x10", -16},
    ValidText{"PlusDollar", "+$10", 16},
    ValidText{"AllBitsSet", "$FFFFFFFF", -1},
    ValidText{"TopBitOnly", "$80000000", INT32_MIN},
    ValidText{"LargestHex", "$7FFFFFFF", 2147483647},
    ValidText{"NegatedAllBits", "-$FFFFFFFF", 1},
    ValidText{"NegatedTopBit", "-$80000000", INT32_MIN},
    ValidText{"NegatedOne", "-$1", -1},
    ValidText{"NineDigitsLeadingZero", "$0FFFFFFFF", -1},
    ValidText{"HexManyLeadingZeros", "0x00000000000000001", 1},
};

class ValidNumberText : public testing::TestWithParam<ValidText> {};

// Runs both entry points on the same row, which holds them to one grammar. ParseNumberText throws
// on a rejected text, and that exception fails the test before the second half runs.
TEST_P(ValidNumberText, GivesItsValue) {
  const ValidText& row = GetParam();
  EXPECT_EQ(ParseNumberText(row.text), row.value);
  // Starts from a value no row expects, so the last check tells a stored result from a variable
  // left alone; starting from 0 would let the zero rows pass by accident.
  std::int32_t value = kUntouched;
  EXPECT_TRUE(TryParseNumberText(row.text, value));
  EXPECT_EQ(value, row.value);
}

// RowName supplies the last part of each test's name, as in
// Grammar/ValidNumberText.GivesItsValue/PlusFive, so a single row can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Grammar, ValidNumberText, testing::ValuesIn(kValidTexts), RowName());

// The reason is for the reader of a failure only: it goes into the trace and is never compared
// with the message.
struct InvalidText {
  const char* name;
  std::string_view text;
  const char* reason;
};

// Some literals are written with care. Without the sv suffix, the TrailingNul text would end at
// its NUL and become the valid "12". The NoBreakSpace text is split in two because a hexadecimal
// escape takes every hexadecimal digit that follows, and would swallow the 12. The decimal
// overflow rows begin one step past each bound: 2147483648 without a minus, 2147483649 with one.
constexpr std::array kInvalidTexts{
    // no digit at all
    InvalidText{"Empty", "", "nothing to read"},
    InvalidText{"SpacesOnly", "   ", "spaces are no number"},
    InvalidText{"MinusAlone", "-", "a sign alone"},
    InvalidText{"PlusAlone", "+", "a sign alone"},
    // spaces and other blanks in the wrong place
    InvalidText{"TrailingSpace", "12 ", "spaces only before the sign"},
    InvalidText{"SpaceAfterSign", "- 5", "spaces only before the sign"},
    InvalidText{"SpaceInside", "1 000", "spaces only before the sign"},
    InvalidText{"SpaceAfterPrefix", "$ FF", "spaces only before the sign"},
    InvalidText{"LeadingTab", "\t12", "only space characters are skipped"},
    InvalidText{"TrailingTab", "12\t", "nothing follows the digits"},
    InvalidText{"LeadingLineFeed", "\n12", "only space characters are skipped"},
    InvalidText{"TrailingLineFeed", "12\n", "nothing follows the digits"},
    InvalidText{"TrailingNul", "12\0"sv, "the text is its whole length, not up to a NUL"},
    InvalidText{"NoBreakSpace",
                "\xC2\xA0"
                "12",
                "only the ASCII space is skipped"},
    // signs
    InvalidText{"TwoMinus", "--5", "one sign at most"},
    InvalidText{"PlusMinus", "+-5", "one sign at most"},
    InvalidText{"MinusPlus", "-+5", "one sign at most"},
    InvalidText{"SignAfterPrefix", "$-5", "the sign comes before the prefix"},
    // decimal overflow
    InvalidText{"LargestPlusOne", "2147483648", "above 2147483647"},
    InvalidText{"SmallestMinusOne", "-2147483649", "below -2147483648"},
    InvalidText{"TenNines", "9999999999", "overflow"},
    InvalidText{"UnsignedMax", "4294967295", "overflow, though it fits 32 unsigned bits"},
    InvalidText{"PastGuard", "21474836470", "the guard stops an eleventh digit"},
    InvalidText{"PlusLargestPlusOne", "+2147483648", "a plus sign does not widen the range"},
    // hexadecimal prefixes without digits, in the wrong place, or doubled
    InvalidText{"DollarAlone", "$", "a prefix needs a digit"},
    InvalidText{"XAlone", "x", "a prefix needs a digit"},
    InvalidText{"ZeroXAlone", "0x", "a prefix needs a digit"},
    InvalidText{"MinusDollar", "-$", "a prefix needs a digit"},
    InvalidText{"MinusX", "-x", "a prefix needs a digit"},
    InvalidText{"PlusZeroX", "+0x", "a prefix needs a digit"},
    InvalidText{"SecondLeadingZero", "00x5", "0x counts only right after the sign"},
    InvalidText{"DollarAfterZero", "0$5", "a prefix only right after the sign"},
    InvalidText{"DoubleDollar", "$$5", "one prefix"},
    InvalidText{"DoubleX", "0xx5", "one prefix"},
    // hexadecimal overflow
    InvalidText{"NineHexDigits", "$100000000", "more than 32 bits"},
    InvalidText{"NineHexDigitsNegative", "-0x100000000", "more than 32 bits, sign or not"},
    // characters that are no digit here
    InvalidText{"Exponent", "1e3", "no exponent"},
    InvalidText{"HexDigitInDecimal", "12a", "hexadecimal digits need a prefix"},
    InvalidText{"GroupingComma", "1,000", "no grouping separator"},
    InvalidText{"DecimalPoint", "1.0", "no fraction"},
    InvalidText{"NotAHexDigit", "$G", "G is no hexadecimal digit"},
    InvalidText{"ArabicIndicDigits", "\xD9\xA1\xD9\xA2", "only ASCII digits"},
    InvalidText{"Percent", "5%", "no percent sign"},
};

class InvalidNumberText : public testing::TestWithParam<InvalidText> {};

// A rejection must show in both forms: ParseNumberText throws EConvertError with the full message,
// and TryParseNumberText returns false without throwing. An exception of another type is not
// caught here and fails the test.
TEST_P(InvalidNumberText, IsRejectedQuotingTheTextWhole) {
  const InvalidText& row = GetParam();
  SCOPED_TRACE(row.reason);
  const std::string quoted = RejectionMessage(row.text);
  try {
    const std::int32_t value = ParseNumberText(row.text);
    // Reached only when nothing was thrown; it prints the accepted value and lets the test go on
    // to the second form.
    ADD_FAILURE() << "accepted as " << value;
  } catch (const EConvertError& error) {
    EXPECT_EQ(error.Message(), quoted);
  }
  std::int32_t value = kUntouched;
  EXPECT_FALSE(TryParseNumberText(row.text, value));
}

INSTANTIATE_TEST_SUITE_P(Grammar, InvalidNumberText, testing::ValuesIn(kInvalidTexts), RowName());

// The message texts that users see, spelled out rather than built from the template.
TEST(NumberTextMessage, IsExactlyTheTemplateWithTheTextCopiedUnchanged) {
  struct Row {
    std::string_view text;
    std::string_view message;
  };
  // Quotes inside the text are neither escaped nor doubled: '5' with its own quotes simply ends up
  // between two more. Spaces are kept too, so the user sees exactly what was entered.
  constexpr std::array rows{
      Row{"", "'' is not a valid integer value"},
      Row{"  ", "'  ' is not a valid integer value"},
      Row{"12 ", "'12 ' is not a valid integer value"},
      Row{"-", "'-' is not a valid integer value"},
      Row{"2147483648", "'2147483648' is not a valid integer value"},
      Row{"5%", "'5%' is not a valid integer value"},
      Row{"%s%d%n", "'%s%d%n' is not a valid integer value"},  // no printf-style expansion
      Row{"it's", "'it's' is not a valid integer value"},
      Row{"'5'", "''5'' is not a valid integer value"},
  };
  for (const Row& row : rows) {
    // All rows share one test, so the trace is what names the failing row; the failures recorded
    // here are not fatal and the remaining rows still run.
    SCOPED_TRACE(row.text);
    try {
      ParseNumberText(row.text);
      ADD_FAILURE() << "accepted";
    } catch (const EConvertError& error) {
      EXPECT_EQ(error.Message(), row.message);
      // what() is a C string while the row holds a view, so the view is copied into a string that
      // ends in a NUL. The comparison stops at the first NUL, and no row contains one.
      EXPECT_STREQ(error.what(), std::string(row.message).c_str());
    }
  }
}

TEST(NumberTextMessage, QuotesALongTextWhole) {
  // The text is invalid twice over: ten sevens already exceed 2147483647, and the x in the middle
  // is no decimal digit. The expected message is 6031 characters long, the text plus 31 around it,
  // so a message cut to a shorter buffer would fail.
  std::string text(6000, '7');
  text[3000] = 'x';
  try {
    ParseNumberText(text);
    ADD_FAILURE() << "accepted";
  } catch (const EConvertError& error) {
    EXPECT_EQ(error.Message(), RejectionMessage(text));
  }
}

TEST(FormatNumberText, WritesPlainDecimalAtTheBoundaries) {
  struct Row {
    std::int32_t value;
    std::string_view text;
  };
  // The rows sit where the digit count or the sign changes, and at the ends of the range.
  // INT32_MIN matters most: its magnitude, 2147483648, has no positive std::int32_t, so it cannot
  // be formatted by negating it first.
  constexpr std::array rows{
      Row{0, "0"},
      Row{1, "1"},
      Row{-1, "-1"},
      Row{-5, "-5"},
      Row{9, "9"},
      Row{10, "10"},
      Row{-10, "-10"},
      Row{1000000, "1000000"},
      Row{2147483647, "2147483647"},
      Row{-2147483647, "-2147483647"},
      Row{INT32_MIN, "-2147483648"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(FormatNumberText(row.value), row.text);
  }
}

// Parses a text and formats the result, to show that only the value survives: prefix, plus sign,
// leading zeros and spaces are lost. For example, $80000000 is read as INT32_MIN and written as
// -2147483648, and -0 comes back as 0.
TEST(FormatNumberText, NeverEchoesTheFormOfTheInput) {
  struct Row {
    std::string_view input;
    std::string_view text;
  };
  constexpr std::array rows{
      Row{"$FF", "255"}, Row{"+5", "5"},   Row{"007", "7"},  Row{" 12", "12"},
      Row{"-0", "0"},    Row{"-$1", "-1"}, Row{"x10", "16"}, Row{"$80000000", "-2147483648"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    // Each input is also a row of kValidTexts. Should one be rejected, the exception leaves the
    // loop and fails the test without trying the later rows.
    EXPECT_EQ(FormatNumberText(ParseNumberText(row.input)), row.text);
  }
}

}  // namespace
}  // namespace tf::test
