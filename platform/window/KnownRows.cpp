// Known rows: prefix sums of the rows beyond each line's first in a binary indexed tree over the
// lines, built in linear time when it is first needed and updated in logarithmic time after.
#include "platform/window/KnownRows.h"

#include <algorithm>
#include <bit>

namespace tf {

namespace {

std::size_t LowestBit(std::size_t index) {
  return index & (~index + 1);
}

}  // namespace

void KnownRows::Reset(std::size_t lines) {
  lines_ = std::max<std::size_t>(lines, 1);
  extra_ = 0;
  wrapped_.clear();
  sums_.clear();
  sums_.shrink_to_fit();
  built_ = false;
}

// New lines have no extra rows: only the sums whose range reaches back over old lines are not 0.
void KnownRows::Grow(std::size_t lines) {
  if (lines <= lines_)
    return;
  const std::size_t old = lines_;
  lines_ = lines;
  if (!built_)
    return;
  sums_.resize(lines_ + 1, 0);
  for (std::size_t index = old + 1; index <= lines_; ++index) {
    const std::size_t start = index - LowestBit(index);  // the sum is of lines [start, index)
    if (start < old)
      sums_[index] = extra_ - ExtraBefore(start);
  }
}

bool KnownRows::Set(std::size_t line, std::uint32_t rows) {
  if (line >= lines_)
    return false;
  const std::uint32_t extra = rows > 0 ? rows - 1 : 0;
  const auto found = wrapped_.find(line);
  const std::uint32_t old = found != wrapped_.end() ? found->second : 0;
  if (extra == old)
    return false;
  if (extra == 0)
    wrapped_.erase(found);
  else
    wrapped_[line] = extra;
  extra_ = extra_ + extra - old;
  if (built_) {
    for (std::size_t index = line + 1; index <= lines_; index += LowestBit(index))
      sums_[index] = sums_[index] + extra - old;
  }
  return true;
}

void KnownRows::Build() const {
  sums_.assign(lines_ + 1, 0);
  for (const auto& [line, extra] : wrapped_)
    sums_[line + 1] = extra;
  for (std::size_t index = 1; index <= lines_; ++index) {
    const std::size_t parent = index + LowestBit(index);
    if (parent <= lines_)
      sums_[parent] += sums_[index];
  }
  built_ = true;
}

std::uint64_t KnownRows::ExtraBefore(std::size_t line) const {
  std::uint64_t extra = 0;
  for (std::size_t index = line; index > 0; index -= LowestBit(index))
    extra += sums_[index];
  return extra;
}

std::uint64_t KnownRows::FirstRowOf(std::size_t line) const {
  line = std::min(line, lines_);
  if (wrapped_.empty())
    return line;
  if (!built_)
    Build();
  return line + ExtraBefore(line);
}

std::pair<std::size_t, std::uint64_t> KnownRows::LineOfRow(std::uint64_t row) const {
  if (row >= Total())
    return {lines_ - 1, row - FirstRowOf(lines_ - 1)};
  if (wrapped_.empty())
    return {static_cast<std::size_t>(row), 0};
  if (!built_)
    Build();
  // The last line whose first row is at or before `row`: down the tree, taking each range whose
  // lines all start at or before it.
  std::size_t line = 0;     // lines taken so far
  std::uint64_t first = 0;  // the first row after them
  for (std::size_t step = std::bit_floor(lines_); step > 0; step /= 2) {
    const std::size_t next = line + step;
    if (next <= lines_ && first + step + sums_[next] <= row) {
      line = next;
      first += step + sums_[next];
    }
  }
  return {line, row - first};
}

}  // namespace tf
