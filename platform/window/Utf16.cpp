// The two conversions, by the encodings' own rules.
#include "platform/window/Utf16.h"

namespace tf {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

void AppendUtf8(char32_t code, std::string& utf8) {
  if (code < 0x80) {
    utf8 += static_cast<char>(code);
  } else if (code < 0x800) {
    utf8 += static_cast<char>(0xC0 | code >> 6);
    utf8 += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    utf8 += static_cast<char>(0xE0 | code >> 12);
    utf8 += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    utf8 += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    utf8 += static_cast<char>(0xF0 | code >> 18);
    utf8 += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    utf8 += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    utf8 += static_cast<char>(0x80 | (code & 0x3F));
  }
}

namespace {

void PutUtf16(char32_t code, std::u16string& utf16) {
  if (code < 0x10000) {
    utf16 += static_cast<char16_t>(code);
    return;
  }
  code -= 0x10000;
  utf16 += static_cast<char16_t>(0xD800 + (code >> 10));
  utf16 += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
}

}  // namespace

void AppendUtf8(std::u16string_view text, std::string& utf8) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00), utf8);
      ++i;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      AppendUtf8(kReplacement, utf8);
    } else {
      AppendUtf8(unit, utf8);
    }
  }
}

// A bad sequence gives one U+FFFD for its longest start that could have been a character (a
// lone lead or continuation byte, or a sequence cut short), as the systems' conversions do.
std::u16string Utf16FromUtf8(std::string_view text) {
  std::u16string utf16;
  utf16.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      utf16 += static_cast<char16_t>(lead);
      ++i;
      continue;
    }
    // The sequence's length and the range of its second byte, which rules out overlong forms,
    // surrogates and codes past U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      low = lead == 0xE0 ? 0xA0 : 0x80;
      high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      low = lead == 0xF0 ? 0x90 : 0x80;
      high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    char32_t code = lead & (0x7F >> length);
    std::size_t taken = 1;
    while (taken < length && i + taken < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + taken]);
      if (next < low || next > high)
        break;
      code = code << 6 | (next & 0x3F);
      low = 0x80;
      high = 0xBF;
      ++taken;
    }
    PutUtf16(length != 0 && taken == length ? code : kReplacement, utf16);
    i += taken;
  }
  return utf16;
}

}  // namespace tf
