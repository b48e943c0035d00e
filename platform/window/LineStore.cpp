// The line store: appends that find the line breaks of what they add, and the 4 GiB refusal.
#include "platform/window/LineStore.h"

#include <limits>

#include "base/Exception.h"
#include "platform/window/Utf16.h"

namespace tf {

void LineStore::Append(std::string_view bytes) {
  // Subtracting from the limit keeps the check itself from overflowing; it comes before any member
  // changes.
  if (bytes.size() > std::numeric_limits<std::uint32_t>::max() - text_.size())
    throw Exception("The output box holds at most 4 GiB of text");
  // Once false, it stays so until Clear, and later appends skip the scan.
  ascii_ = ascii_ && AllAscii(bytes);
  const std::size_t start = text_.size();
  text_.append(bytes);
  // Only the added bytes are searched, and offsets land in ascending order, which LineAt's binary
  // search needs.
  for (std::size_t at = text_.find('\n', start); at != std::string::npos;
       at = text_.find('\n', at + 1)) {
    breaks_.push_back(static_cast<std::uint32_t>(at));
  }
}

void LineStore::Clear() {
  text_.clear();
  text_.shrink_to_fit();
  breaks_.clear();
  breaks_.shrink_to_fit();
  ascii_ = true;
}

// `line` must be below LineCount(), as the index is unchecked.
std::size_t LineStore::LineStart(std::size_t line) const {
  return line == 0 ? 0 : std::size_t{breaks_[line - 1]} + 1;
}

std::string_view LineStore::Line(std::size_t line) const {
  const std::size_t start = LineStart(line);
  // The last line has no break to end it.
  const std::size_t end = line < breaks_.size() ? breaks_[line] : text_.size();
  return std::string_view(text_).substr(start, end - start);
}

std::size_t LineStore::LineAt(std::size_t offset) const {
  // The breaks before `offset` number its line: in "ab\ncd", offset 2 gives 0, offset 3 gives 1.
  return static_cast<std::size_t>(std::lower_bound(breaks_.begin(), breaks_.end(), offset) -
                                  breaks_.begin());
}

}  // namespace tf
