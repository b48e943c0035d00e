// The display lines' storage and UTF-8 conversion, and the one-row test's room.
#include "platform/window/DisplayLines.h"

#include <algorithm>
#include <cassert>

#include "platform/window/Utf16.h"

namespace tf {

void DisplayLines::Clear() {
  text_.clear();
  // clear() alone would keep the capacity.
  text_.shrink_to_fit();
  ends_.clear();
  ends_.shrink_to_fit();
  lastUnits_ = 0;
  lastWhole_ = true;
}

void DisplayLines::Reserve(std::size_t characters, std::size_t rows) {
  text_.reserve(characters);
  ends_.reserve(rows);
}

// Add has already cut the row and set lastUnits_ and lastWhole_ before calling this.
void DisplayLines::AddUtf8(const char16_t* row, std::size_t length) {
  AppendUtf8(std::u16string_view(row, length), text_);
  ends_.push_back(text_.size());
}

std::int64_t DisplayLines::Count() const {
  auto count = static_cast<std::int64_t>(ends_.size());
  // The last display line is not counted when it is empty.
  const std::size_t lastStart = ends_.size() < 2 ? 0 : ends_[ends_.size() - 2];
  // Rows "ab" and "" give ends_ {2, 2} and a count of 1; a lone empty row, {0}, gives 0. Only one
  // row is dropped: {2, 2, 2} counts 2.
  if (count > 0 && ends_.back() == lastStart)
    --count;
  return count;
}

std::string_view DisplayLines::Line(std::int64_t index) const {
  // The bound is the rows held, not Count(), so an uncounted empty last row can still be fetched.
  assert(index >= 0 && static_cast<std::size_t>(index) < ends_.size());
  const auto row = static_cast<std::size_t>(index);
  const std::size_t start = row == 0 ? 0 : ends_[row - 1];
  return std::string_view(text_).substr(start, ends_[row] - start);
}

OneRowTest::OneRowTest(const Advances& advances, double rowWidth) {
  double widest = 0;
  for (std::size_t c = 0; c < advances.size(); ++c) {
    advances_[c] = advances[c] + 1;
    widest = std::max(widest, advances_[c]);
  }
  // Advances of 7 in a width of 100 are stored as 8 and leave 91: eleven characters (88) fit,
  // twelve (96) do not.
  room_ = rowWidth - widest - 1;
}

}  // namespace tf
