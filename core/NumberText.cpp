// The number grammar is fixed exactly (spaces, one sign, "$", "x", "X", "0x", "0X" prefixes,
// 32-bit range rules), and no library parser accepts exactly it, so the decoration is read here.
// Decimal digits go to std::from_chars as an unsigned 32-bit magnitude (it takes no sign, no
// prefix and no space, and reports a magnitude past 32 bits as out of range). Hexadecimal digits
// are read through a table: the library's base-16 path, not inlined here, takes twice as long.
#include "core/NumberText.h"

#include <array>
#include <charconv>
#include <limits>
#include <system_error>

#include "core/Exception.h"

namespace tf {
namespace {

constexpr std::uint32_t kLargestPositive = 2147483647;
constexpr std::uint32_t kLargestNegatedMagnitude = 2147483648;

bool IsHexPrefixLetter(char c) {
  return c == 'x' || c == 'X';
}

constexpr std::uint8_t kNotHex = 0xFF;
constexpr std::uint32_t kHexGuard = 0x0FFFFFFF;  // one more digit still fits 32 bits

constexpr std::array<std::uint8_t, 256> kHexDigitValues = [] {
  std::array<std::uint8_t, 256> values{};
  values.fill(kNotHex);
  for (std::uint8_t d = 0; d < 10; ++d)
    values['0' + d] = d;
  for (std::uint8_t d = 0; d < 6; ++d) {
    values['a' + d] = static_cast<std::uint8_t>(10 + d);
    values['A' + d] = static_cast<std::uint8_t>(10 + d);
  }
  return values;
}();

bool ScanHexadecimal(std::string_view digits, bool negative, std::uint32_t& bits) {
  if (digits.empty())
    return false;
  std::uint32_t value = 0;
  for (const char c : digits) {
    const std::uint8_t digit = kHexDigitValues[static_cast<unsigned char>(c)];
    if (digit == kNotHex || value > kHexGuard)
      return false;
    value = value * 16 + digit;
  }
  // The 32 bits are a two's-complement value; "-" negates them modulo 2^32.
  bits = negative ? 0U - value : value;
  return true;
}

bool ScanDecimal(std::string_view digits, bool negative, std::uint32_t& bits) {
  std::uint32_t value = 0;
  const char* const end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value);
  if (error != std::errc() || stop != end ||
      value > (negative ? kLargestNegatedMagnitude : kLargestPositive))
    return false;
  bits = negative ? 0U - value : value;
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
  // std::to_chars writes exactly the required form, -2147483648 included, straight into the
  // string's own (short-string) storage; the buffer holds every 32-bit value.
  constexpr std::size_t kLongest = std::numeric_limits<std::int32_t>::digits10 + 2;
  std::string text(kLongest, '\0');
  const auto [end, error] = std::to_chars(text.data(), text.data() + kLongest, value);
  static_cast<void>(error);
  text.resize(static_cast<std::size_t>(end - text.data()));
  return text;
}

}  // namespace tf
