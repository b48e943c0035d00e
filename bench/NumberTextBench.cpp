// Micro-benchmarks of the number text: ParseNumberText and FormatNumberText, each run beside the
// standard library's std::from_chars / std::to_chars on the same texts and values in the same
// process. bench/compare turns the pairs into ratios; nothing here asserts a speed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/NumberText.h"

namespace {

// One benchmark case: how the texts of a batch are written. Every batch holds the same values,
// so the cases differ only in decoration.
struct TextForm {
  const char* name;
  int base;            // 10 or 16
  const char* prefix;  // hexadecimal prefix, written after the sign
  bool leadingSpaces;  // two spaces before the sign
  bool sign;           // "-" before negative values, "+" before the others
};

constexpr std::array kTextForms{
    TextForm{"Decimal", 10, "", false, false},
    TextForm{"DecimalSpacesSign", 10, "", true, true},
    TextForm{"Hex", 16, "$", false, false},
    TextForm{"HexSpacesSign", 16, "0x", true, true},
};

constexpr std::size_t kBatchSize = 4096;  // many values, so no branch history fits one text

std::vector<std::int32_t> BatchValues() {
  std::mt19937 generator(20240611);  // fixed: every run measures the same texts
  // Two in three values are short, like typed lines (up to five digits); the rest spread over
  // the whole range. Signs alternate.
  std::uniform_int_distribution<std::int32_t> shortMagnitude(0, 99999);
  std::uniform_int_distribution<std::int32_t> anyMagnitude(0, 2147483647);
  std::vector<std::int32_t> values;
  values.reserve(kBatchSize);
  for (std::size_t i = 0; i < kBatchSize; ++i) {
    const std::int32_t magnitude = i % 3 == 2 ? anyMagnitude(generator) : shortMagnitude(generator);
    values.push_back(i % 2 == 0 ? magnitude : -magnitude);
  }
  return values;
}

// The text of `value` in `form`. Negative values without a sign column are written as their
// unsigned 32 bits in hexadecimal, and keep their "-" in decimal.
std::string WriteText(std::int32_t value, const TextForm& form) {
  std::string text = form.leadingSpaces ? "  " : "";
  const bool negative = value < 0;
  const auto bits = static_cast<std::uint32_t>(value);
  std::uint32_t shown = bits;
  if (form.base == 10) {
    shown = negative ? 0U - bits : bits;
    if (negative)
      text += '-';
    else if (form.sign)
      text += '+';
  } else if (form.sign) {
    text += negative ? '-' : '+';
    shown = negative ? 0U - bits : bits;
  }
  text += form.prefix;
  char digits[16];
  const auto written = std::to_chars(digits, digits + sizeof digits, shown, form.base);
  text.append(digits, written.ptr);
  return text;
}

std::vector<std::string> BatchTexts(const TextForm& form) {
  std::vector<std::string> texts;
  for (const std::int32_t value : BatchValues())
    texts.push_back(WriteText(value, form));
  return texts;
}

// What the standard library needs around std::from_chars to read the same text: it skips no
// spaces, takes no "+" and no "$"/"0x" prefix, so the decoration is peeled with string_view
// before the digits are converted. That is the shortest correct standard-library reading of
// these texts and the yardstick for ours.
bool StandardParse(std::string_view text, std::int32_t& value) {
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (!text.empty() && text.front() == '$') {
    base = 16;
    text.remove_prefix(1);
  } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  std::uint32_t magnitude = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (error != std::errc() || end != text.data() + text.size() || text.empty())
    return false;
  if (base == 10 && magnitude > (negative ? 2147483648U : 2147483647U))
    return false;
  value = static_cast<std::int32_t>(negative ? 0U - magnitude : magnitude);
  return true;
}

void BM_ParseNumberText(benchmark::State& state, const TextForm& form) {
  const std::vector<std::string> texts = BatchTexts(form);
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tf::ParseNumberText(texts[next]));
    next = (next + 1) % texts.size();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_FromChars(benchmark::State& state, const TextForm& form) {
  const std::vector<std::string> texts = BatchTexts(form);
  std::size_t next = 0;
  for (auto _ : state) {
    std::int32_t value = 0;
    if (!StandardParse(texts[next], value))
      state.SkipWithError("the standard reading rejected a benchmark text");
    benchmark::DoNotOptimize(value);
    next = (next + 1) % texts.size();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_FormatNumberText(benchmark::State& state) {
  const std::vector<std::int32_t> values = BatchValues();
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tf::FormatNumberText(values[next]));
    next = (next + 1) % values.size();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ToChars(benchmark::State& state) {
  const std::vector<std::int32_t> values = BatchValues();
  std::size_t next = 0;
  for (auto _ : state) {
    char digits[12];
    const auto written = std::to_chars(digits, digits + sizeof digits, values[next]);
    benchmark::DoNotOptimize(digits);
    benchmark::DoNotOptimize(written.ptr);
    next = (next + 1) % values.size();
  }
  state.SetItemsProcessed(state.iterations());
}

// The plain way to get a std::string from std::to_chars: the digits into a buffer, then copied
// into a new string. A reference for the cost of returning a string at all.
void BM_ToCharsThenString(benchmark::State& state) {
  const std::vector<std::int32_t> values = BatchValues();
  std::size_t next = 0;
  for (auto _ : state) {
    char digits[12];
    const auto written = std::to_chars(digits, digits + sizeof digits, values[next]);
    benchmark::DoNotOptimize(std::string(digits, written.ptr));
    next = (next + 1) % values.size();
  }
  state.SetItemsProcessed(state.iterations());
}

// The same texts, read by both; a mismatch would make the comparison meaningless.
bool BothReadTheSame() {
  for (const TextForm& form : kTextForms) {
    for (const std::string& text : BatchTexts(form)) {
      std::int32_t standard = 0;
      if (!StandardParse(text, standard) || standard != tf::ParseNumberText(text))
        return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!BothReadTheSame()) {
    std::fputs("number text benchmark: the two readings disagree on a text\n", stderr);
    return 1;
  }
  for (const TextForm& form : kTextForms) {
    benchmark::RegisterBenchmark((std::string("Parse/") + form.name + "/ParseNumberText").c_str(),
                                 BM_ParseNumberText, form);
    benchmark::RegisterBenchmark((std::string("Parse/") + form.name + "/from_chars").c_str(),
                                 BM_FromChars, form);
  }
  benchmark::RegisterBenchmark("Format/FormatNumberText", BM_FormatNumberText);
  benchmark::RegisterBenchmark("Format/to_chars", BM_ToChars);
  benchmark::RegisterBenchmark("Format/to_chars_then_string", BM_ToCharsThenString);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
