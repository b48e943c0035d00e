// A small in-memory model of the transform command over a list of input lines: what File.dat
// and the output lines hold afterwards and which error, if any, ends the run. It holds the
// numbers in a vector, which the command itself never does; the point is a second, plain
// computation to compare against.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/NumberTextModel.h"

namespace tf::fuzz {

struct ModelOutcome {
  enum class End { Completed, ConvertError, IOError };
  End end = End::Completed;
  std::int32_t code = 0;              // IOError only
  std::string message;                // ConvertError and IOError
  std::vector<std::int32_t> records;  // File.dat afterwards
  std::vector<std::string> output;
};

// Positions count from 1; lo and hi are the first largest and the first smallest, ordered.
struct ModelSpan {
  std::size_t lo = 0;
  std::size_t hi = 0;
};

inline ModelSpan ModelFindSpan(const std::vector<std::int32_t>& records) {
  const auto largest = std::max_element(records.begin(), records.end());   // the first maximum
  const auto smallest = std::min_element(records.begin(), records.end());  // the first minimum
  const auto a = static_cast<std::size_t>(largest - records.begin()) + 1;
  const auto b = static_cast<std::size_t>(smallest - records.begin()) + 1;
  return {std::min(a, b), std::max(a, b)};
}

inline std::int32_t ModelSpanSum(const std::vector<std::int32_t>& records, ModelSpan span) {
  std::int64_t sum = 0;
  for (std::size_t position = span.lo + 1; position < span.hi; ++position)
    sum += records[position - 1];
  // Wrapped modulo 2^32 once at the end: the same residue as wrapping after every addition.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(sum)));
}

inline std::vector<std::int32_t> ModelTransformRecords(std::vector<std::int32_t> records) {
  if (records.empty())
    return records;
  const ModelSpan span = ModelFindSpan(records);
  const std::int32_t sum = ModelSpanSum(records, span);
  for (std::size_t position = span.lo + 1; position < span.hi; ++position)
    records[position - 1] = sum;
  return records;
}

inline ModelOutcome ModelTransform(const std::vector<std::string>& lines) {
  ModelOutcome outcome;
  for (const std::string& line : lines) {
    const std::optional<std::int32_t> value = ModelParseNumberText(line);
    if (!value) {
      outcome.end = ModelOutcome::End::ConvertError;
      outcome.message = ModelRejectionMessage(line);
      return outcome;
    }
    outcome.records.push_back(*value);
  }
  if (outcome.records.empty()) {
    outcome.end = ModelOutcome::End::IOError;
    outcome.code = 100;
    outcome.message = "Read beyond end of file";
    return outcome;
  }
  outcome.records = ModelTransformRecords(std::move(outcome.records));
  for (const std::int32_t value : outcome.records)
    outcome.output.push_back(ModelFormatNumberText(value));
  return outcome;
}

}  // namespace tf::fuzz
