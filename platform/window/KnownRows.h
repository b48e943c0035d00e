// The screen rows of a read-only box's lines as far as they are known: a line counts one row
// until it is laid out, as the stock text box counts a block it has not laid out, so a scroll bar
// by rows needs no layout of lines it never showed. Knows no toolkit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace tf {

class KnownRows {
 public:
  // `lines` lines, each one row: after the rows' width or font changed, or the text was emptied.
  void Reset(std::size_t lines);
  // Lines added at the end, one row each; a line already there may have grown.
  void Grow(std::size_t lines);
  // What a layout found: `rows` rows (at least one) for `line`. Tells whether that changed a
  // count.
  bool Set(std::size_t line, std::uint32_t rows);
  void Forget(std::size_t line) { Set(line, 1); }  // its text changed: one row until laid out

  std::size_t Lines() const { return lines_; }
  std::uint64_t Total() const { return lines_ + extra_; }
  // The number of the first row of `line`, counted from 0 at the top of the text.
  std::uint64_t FirstRowOf(std::size_t line) const;
  // The line that row `row` is in (the last line past the end), and the row's place in it.
  std::pair<std::size_t, std::uint64_t> LineOfRow(std::uint64_t row) const;

 private:
  void Build() const;
  std::uint64_t ExtraBefore(std::size_t line) const;  // extra rows of the lines before `line`

  std::size_t lines_ = 1;
  std::uint64_t extra_ = 0;  // rows beyond each line's first
  // The lines known to have more than one row, with their rows beyond the first.
  std::map<std::size_t, std::uint32_t> wrapped_;
  // Sums of extra rows over the lines (a binary indexed tree, 1-based), built when first asked
  // once a line wraps, so a text that never wraps has none and appends cost nothing.
  mutable std::vector<std::uint64_t> sums_;
  mutable bool built_ = false;
};

}  // namespace tf
