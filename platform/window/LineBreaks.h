// What counts as a line break in a text box, for every backend: whatever looks like one is one.
// Every way text enters a box (keys, input-method commits, pastes, drops) goes through it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tf {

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

}  // namespace tf
