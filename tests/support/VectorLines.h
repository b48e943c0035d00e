// Input and output lines held in vectors, standing in for the window's boxes and the CLI's
// streams. The input side records which lines were fetched, so a test sees that the lines
// after a bad one are never asked for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Lines.h"

namespace tf::test {

class VectorInputLines final : public InputLines {
 public:
  explicit VectorInputLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  std::int64_t Count() override;
  // Throws std::out_of_range for an index outside the lines, which fails the test.
  std::string_view Line(std::int64_t index) override;

  std::int64_t CountCalls() const { return countCalls_; }
  const std::vector<std::int64_t>& FetchedIndexes() const { return fetched_; }

 private:
  std::vector<std::string> lines_;
  std::int64_t countCalls_ = 0;
  std::vector<std::int64_t> fetched_;
};

class VectorOutputLines final : public OutputLines {
 public:
  VectorOutputLines() = default;
  // Starts with `lines`, so a test sees that the command empties the list first.
  explicit VectorOutputLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  void Clear() override;
  void Append(std::string_view line) override { lines_.emplace_back(line); }

  const std::vector<std::string>& Lines() const { return lines_; }
  std::int64_t ClearCalls() const { return clearCalls_; }

 private:
  std::vector<std::string> lines_;
  std::int64_t clearCalls_ = 0;
};

}  // namespace tf::test
