// An independent reading of the number grammar, for the fuzz targets and their replay test:
// the digits are gathered in saturating 64-bit arithmetic and the range rules applied once at
// the end, unlike the 32-bit guarded scan of the core. Formatting goes through std::to_string.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tf::fuzz {

// Far above every valid magnitude (2^32 - 1), far below where 64 bits could overflow.
inline constexpr std::uint64_t kSaturatedMagnitude = std::uint64_t{1} << 40;

inline int ModelDigitValue(char c, unsigned base) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// The value of a valid text, nullopt for every text the grammar rejects.
inline std::optional<std::int32_t> ModelParseNumberText(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ')
    ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  unsigned base = 10;
  if (at < text.size() && (text[at] == '$' || text[at] == 'x' || text[at] == 'X')) {
    base = 16;
    at += 1;
  } else if (at + 1 < text.size() && text[at] == '0' &&
             (text[at + 1] == 'x' || text[at + 1] == 'X')) {
    base = 16;
    at += 2;
  }
  if (at == text.size())
    return std::nullopt;  // no digit at all
  std::uint64_t magnitude = 0;
  for (; at < text.size(); ++at) {
    const int digit = ModelDigitValue(text[at], base);
    if (digit < 0)
      return std::nullopt;
    magnitude = magnitude * base + static_cast<std::uint64_t>(digit);
    if (magnitude > kSaturatedMagnitude)
      magnitude = kSaturatedMagnitude;
  }
  std::int64_t value = 0;
  if (base == 10) {
    const std::uint64_t limit = negative ? 2147483648U : 2147483647U;
    if (magnitude > limit)
      return std::nullopt;
    value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  } else {
    if (magnitude > 0xFFFFFFFFU)
      return std::nullopt;
    // The 32 bits as a two's-complement value, then negated modulo 2^32.
    value = static_cast<std::int64_t>(magnitude);
    if (value >= 2147483648)
      value -= 4294967296;
    if (negative)
      value = -value;
    if (value == 2147483648)
      value = -2147483648;
  }
  return static_cast<std::int32_t>(value);
}

inline std::string ModelRejectionMessage(std::string_view text) {
  return "'" + std::string(text) + "' is not a valid integer value";
}

inline std::string ModelFormatNumberText(std::int32_t value) {
  return std::to_string(value);
}

}  // namespace tf::fuzz
