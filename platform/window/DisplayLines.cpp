// The display lines' storage and UTF-8 conversion, and the one-row test's room.
#include "platform/window/DisplayLines.h"

#include <algorithm>
#include <cassert>

namespace tf {

void DisplayLines::Clear() {
  text_.clear();
  text_.shrink_to_fit();
  ends_.clear();
  ends_.shrink_to_fit();
}

void DisplayLines::Reserve(std::size_t characters, std::size_t rows) {
  text_.reserve(characters);
  ends_.reserve(rows);
}

// UTF-16 to UTF-8; a half of a surrogate pair without its other half becomes U+FFFD, as the
// systems' own conversions make it.
void DisplayLines::AddUtf8(const char16_t* row, std::size_t length) {
  const auto put = [this](char32_t code) {
    if (code < 0x80) {
      text_ += static_cast<char>(code);
    } else if (code < 0x800) {
      text_ += static_cast<char>(0xC0 | code >> 6);
      text_ += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      text_ += static_cast<char>(0xE0 | code >> 12);
      text_ += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      text_ += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      text_ += static_cast<char>(0xF0 | code >> 18);
      text_ += static_cast<char>(0x80 | (code >> 12 & 0x3F));
      text_ += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      text_ += static_cast<char>(0x80 | (code & 0x3F));
    }
  };
  for (std::size_t i = 0; i < length; ++i) {
    const char16_t unit = row[i];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (high && i + 1 < length && row[i + 1] >= 0xDC00 && row[i + 1] <= 0xDFFF) {
      put(0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{row[i + 1]} - 0xDC00));
      ++i;
    } else if (high || low) {
      put(0xFFFD);
    } else {
      put(unit);
    }
  }
  ends_.push_back(text_.size());
}

std::int64_t DisplayLines::Count() const {
  auto count = static_cast<std::int64_t>(ends_.size());
  // The last display line is not counted when it is empty.
  const std::size_t lastStart = ends_.size() < 2 ? 0 : ends_[ends_.size() - 2];
  if (count > 0 && ends_.back() == lastStart)
    --count;
  return count;
}

std::string_view DisplayLines::Line(std::int64_t index) const {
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
  room_ = rowWidth - widest - 1;
}

}  // namespace tf
