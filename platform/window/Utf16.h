// UTF-8 and UTF-16, the window layer's texts and the systems' own, converted without a window
// system for the rules written once. A byte or unit that is not part of a valid character
// becomes U+FFFD, as the systems' own conversions make it.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

namespace tf {

// A UTF-16 unit that starts a surrogate pair, and one that ends it.
constexpr bool IsHighSurrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Whether every byte or unit of `text` is ASCII: in UTF-8 one byte per character, and in UTF-16
// one unit, of the same value. Typed and listed numbers are.
template <typename Char>
constexpr bool AllAscii(std::basic_string_view<Char> text) {
  for (const Char c : text) {
    if (static_cast<std::make_unsigned_t<Char>>(c) >= 0x80)
      return false;
  }
  return true;
}
constexpr bool AllAscii(std::string_view text) {
  return AllAscii<char>(text);
}

// Appends the UTF-8 of `text` to `utf8`.
void AppendUtf8(std::u16string_view text, std::string& utf8);
// Appends the UTF-8 of the character `code` (no surrogate, at most U+10FFFF) to `utf8`.
void AppendUtf8(char32_t code, std::string& utf8);
std::u16string Utf16FromUtf8(std::string_view text);

}  // namespace tf
