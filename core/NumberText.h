// Conversions between a line of text and a record value (a signed 32-bit integer). Both are
// free of locale: ASCII digits, an optional sign, "$"/"x"/"0x" hexadecimal prefixes on input,
// plain decimal on output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tf {

// The value of `text`, or EConvertError "'<text>' is not a valid integer value" quoting the
// text whole. Leading spaces are allowed, nothing else is skipped.
std::int32_t ParseNumberText(std::string_view text);

// The same grammar without raising: false for a text that ParseNumberText rejects.
bool TryParseNumberText(std::string_view text, std::int32_t& value) noexcept;

// Plain decimal: "-" for negative values, no leading zeros, no grouping.
std::string FormatNumberText(std::int32_t value);

}  // namespace tf
