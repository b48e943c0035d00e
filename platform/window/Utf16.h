// UTF-8 and UTF-16, the window layer's texts and the systems' own, converted without a window
// system for the rules written once. A byte or unit that is not part of a valid character
// becomes U+FFFD, as the systems' own conversions make it.
#pragma once

#include <string>
#include <string_view>

namespace tf {

// Appends the UTF-8 of `text` to `utf8`.
void AppendUtf8(std::u16string_view text, std::string& utf8);
std::u16string Utf16FromUtf8(std::string_view text);

}  // namespace tf
