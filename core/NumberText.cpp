// The number grammar is fixed exactly (spaces, one sign, "$", "x", "X", "0x", "0X" prefixes,
// 32-bit range rules), and no library parser accepts exactly it, so the scan is our own. It
// works in unsigned 32-bit arithmetic throughout and never needs a wider type.
#include "core/NumberText.h"

#include <charconv>
#include <limits>

#include "core/Exception.h"

namespace tf {
namespace {

constexpr std::uint32_t kDecimalGuard = 214748364;  // 2147483647 / 10
constexpr std::uint32_t kHexGuard = 0x0FFFFFFF;     // one more digit still fits 32 bits
constexpr std::uint32_t kLargestPositive = 2147483647;
constexpr std::uint32_t kLargestNegatedMagnitude = 2147483648;

bool IsHexPrefixLetter(char c) {
  return c == 'x' || c == 'X';
}

bool HexDigitValue(char c, std::uint32_t& digit) {
  if (c >= '0' && c <= '9') {
    digit = static_cast<std::uint32_t>(c - '0');
    return true;
  }
  if (c >= 'a' && c <= 'f')
    c = static_cast<char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'F') {
    digit = static_cast<std::uint32_t>(c - 'A' + 10);
    return true;
  }
  return false;
}

bool ScanHexadecimal(std::string_view digits, bool negative, std::uint32_t& bits) {
  if (digits.empty())
    return false;
  std::uint32_t value = 0;
  for (const char c : digits) {
    std::uint32_t digit = 0;
    if (!HexDigitValue(c, digit) || value > kHexGuard)
      return false;
    value = value * 16 + digit;
  }
  // The 32 bits are a two's-complement value; "-" negates them modulo 2^32.
  bits = negative ? 0U - value : value;
  return true;
}

bool ScanDecimal(std::string_view digits, bool negative, std::uint32_t& bits) {
  std::uint32_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9' || value > kDecimalGuard)
      return false;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (negative) {
    if (value > kLargestNegatedMagnitude)
      return false;
    bits = 0U - value;
  } else {
    if (value > kLargestPositive)
      return false;
    bits = value;
  }
  return true;
}

bool ScanNumberText(std::string_view text, std::uint32_t& bits) {
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string_view::npos)
    return false;  // empty or spaces only
  bool negative = false;
  if (text[at] == '-' || text[at] == '+') {
    negative = text[at] == '-';
    ++at;
  }
  const std::string_view rest = text.substr(at);
  if (rest.empty())
    return false;
  // The character after the sign decides: "$", "x", "X" open a hexadecimal number alone, a "0"
  // does so only together with a following "x" or "X".
  if (rest[0] == '$' || IsHexPrefixLetter(rest[0])) {
    return ScanHexadecimal(rest.substr(1), negative, bits);
  }
  if (rest.size() >= 2 && rest[0] == '0' && IsHexPrefixLetter(rest[1])) {
    return ScanHexadecimal(rest.substr(2), negative, bits);
  }
  return ScanDecimal(rest, negative, bits);
}

}  // namespace

bool TryParseNumberText(std::string_view text, std::int32_t& value) noexcept {
  std::uint32_t bits = 0;
  if (!ScanNumberText(text, bits))
    return false;
  value = static_cast<std::int32_t>(bits);  // modular since C++20
  return true;
}

std::int32_t ParseNumberText(std::string_view text) {
  std::int32_t value = 0;
  if (!TryParseNumberText(text, value)) {
    std::string message;
    message.reserve(text.size() + 32);
    message.append("'").append(text).append("' is not a valid integer value");
    throw EConvertError(std::move(message));
  }
  return value;
}

std::string FormatNumberText(std::int32_t value) {
  // std::to_chars writes exactly the required form, -2147483648 included.
  char digits[std::numeric_limits<std::int32_t>::digits10 + 2];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  static_cast<void>(error);  // the buffer holds every 32-bit value
  return std::string(digits, end);
}

}  // namespace tf
