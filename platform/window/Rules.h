// Text and number rules of the window layer that need no window system: the application title
// from the program's path, the failure text's final ".", and the density scaling arithmetic.
// Every backend of the window layer shares them; ui/ and app/ never call them directly.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tf {

// The default application title: the path cut to 255 characters, the part after the last
// `separator`, cut before its first ".", every character after the first in lower case.
// Texts are UTF-8.
std::string TitleFromProgramPath(std::string_view path, char separator = '/');

// The text a failure display shows for `message`: a "." is appended when the message is not
// empty and its last character has a code above 46 (the code of "."). UTF-8 keeps that test
// byte-exact: the last byte of a non-ASCII character is above 127.
std::string WithFinalPeriod(std::string_view message);

// The message of the exception being handled (call only inside a catch): an `Exception`'s
// message, another standard exception's what(), or a fixed text for anything else.
std::string CurrentExceptionMessage();

// What looks like a line break in a text: LF, CR, the line separator U+2028 and the paragraph
// separator U+2029 (UTF-16 units or code points).
template <typename Char>
constexpr bool IsLineBreak(Char c) {
  return c == Char('\r') || c == Char('\n') || c == Char(0x2028) || c == Char(0x2029);
}

// `text` (UTF-16) with every line break it may carry as `lineBreak`, the one break a text box
// keeps: LF, CR LF (one break), a lone CR, U+2028 and U+2029. Every way text enters a box on
// every backend goes through it (keys, input-method commits, pastes, drops), so what looks like
// two lines is two lines, and the same two, on each.
template <typename Char>
std::basic_string<Char> WithOneBreakForEach(std::basic_string_view<Char> text,
                                            std::basic_string_view<Char> lineBreak) {
  const auto isBreak = [](Char c) { return IsLineBreak(c); };
  std::basic_string<Char> result;
  result.reserve(text.size() + text.size() / 8);
  // A break that already is `lineBreak` stays inside its run, so a text of plain LFs pasted
  // into a box that keeps LF is copied in one piece.
  const bool singleBreak = lineBreak.size() == 1;
  std::size_t runStart = 0;  // the text between breaks is copied a run at a time
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!isBreak(text[i]) || (singleBreak && text[i] == lineBreak[0]))
      continue;
    result.append(text.substr(runStart, i - runStart)).append(lineBreak);
    if (text[i] == Char('\r') && i + 1 < text.size() && text[i + 1] == Char('\n'))
      ++i;
    runStart = i + 1;
  }
  result.append(text.substr(runStart));
  return result;
}

// value * numerator / denominator (denominator > 0), rounded to the nearest integer, halves away
// from zero: the arithmetic of every density scaling step.
int ScaleRounded(int value, int numerator, int denominator);

// The design metrics every stored form description is drawn at.
inline constexpr int kDesignPixelsPerInch = 96;
inline constexpr int kDesignTextHeight = 13;

// A font size given in points at the design density, in pixels (8 pt is 11 px).
int DesignPixelsFromPoints(int points);

}  // namespace tf
