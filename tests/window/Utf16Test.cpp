// The window layer's own UTF-8 and UTF-16 conversions, which the title rule and the display lines
// rely on: every valid character both ways, and U+FFFD for what is no character, as the
// systems' own conversions give.
#include <gtest/gtest.h>

#include <string>

#include "platform/window/Utf16.h"
#include "tests/support/RowName.h"

namespace tf {
namespace {

using ::tf::test::PrintTo;  // rows print as their names

struct Utf8Row {
  const char* name;
  std::string utf8;
  std::u16string utf16;
};

const Utf8Row kValid[] = {
    {"Ascii", "typed-files", u"typed-files"},
    {"TwoBytes", "\xC3\xA9", u"\u00E9"},
    {"Cyrillic", "\xD0\x81\xD0\xBB", u"\u0401\u043B"},
    {"ThreeBytes", "\xE2\x82\xAC", u"\u20AC"},
    {"FourBytesAsAPair", "\xF0\x9F\x98\x80", u"\U0001F600"},
    {"Empty", "", u""},
};

class Utf16Valid : public testing::TestWithParam<Utf8Row> {};

TEST_P(Utf16Valid, ConvertsBothWays) {
  const Utf8Row& row = GetParam();
  EXPECT_EQ(Utf16FromUtf8(row.utf8), row.utf16);
  std::string back = "<";
  AppendUtf8(row.utf16, back);
  EXPECT_EQ(back, "<" + row.utf8);
}

INSTANTIATE_TEST_SUITE_P(Characters, Utf16Valid, testing::ValuesIn(kValid), test::RowName());

const Utf8Row kInvalid[] = {
    {"LoneContinuation", "a\x80z", u"a\uFFFDz"},
    {"CutSequence", "a\xE2\x82", u"a\uFFFD"},
    {"CutSequenceBeforeAnother",
     "\xF0\x9F\x98"
     "5",
     u"\uFFFD"
     "5"},
    {"OverlongSlash", "\xC0\xAF", u"\uFFFD\uFFFD"},
    {"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"PastTheLastCharacter", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"ByteNoLeadHas", "\xFF", u"\uFFFD"},
};

class Utf16Invalid : public testing::TestWithParam<Utf8Row> {};

TEST_P(Utf16Invalid, GivesReplacementCharacters) {
  EXPECT_EQ(Utf16FromUtf8(GetParam().utf8), GetParam().utf16);
}

INSTANTIATE_TEST_SUITE_P(Bytes, Utf16Invalid, testing::ValuesIn(kInvalid), test::RowName());

TEST(Utf16LoneSurrogates, BecomeReplacementCharacters) {
  std::string utf8;
  AppendUtf8(std::u16string{char16_t{0xD83D}, u'1', char16_t{0xDE00}}, utf8);
  EXPECT_EQ(utf8,
            "\xEF\xBF\xBD"
            "1\xEF\xBF\xBD");
}

}  // namespace
}  // namespace tf
