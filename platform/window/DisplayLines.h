// The display lines of a text box as count and fetch give them, written once for every backend:
// each screen row of the box's text is one line, fetched without its break, cut after 4,096
// UTF-16 units (never between the two halves of a surrogate pair) and in UTF-8, and an empty
// last row is not counted. A backend only walks its box's rows and adds each one here; the
// one-row shortcut that spares it most of that walk is here too, fed by what it measures.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/window/Utf16.h"

namespace tf {

// A fetched display line is cut after this many UTF-16 units.
inline constexpr std::size_t kFetchedLineRoom = 4096;

class DisplayLines {
 public:
  // Forgets every row and the memory they took.
  void Clear();
  // Room for `rows` rows of `characters` characters in all, the usual case of ASCII rows.
  void Reserve(std::size_t characters, std::size_t rows);
  // Adds the next row, as the box holds it in UTF-16 (`Char` is a 16-bit code unit type).
  template <typename Char>
  void Add(std::basic_string_view<Char> row);
  // Adds the next row of the line the last row began, where the box wrapped it. A run of spaces
  // breaks no display line: the spaces it begins with go on the row before (within that row's
  // cut), and a row of spaces alone adds no line. One box lets the spaces a row ends with run
  // on past its edge, another wraps them over rows of their own at its font's widths; so both
  // end a display line only where a character other than a space goes on to the next row.
  template <typename Char>
  void Continue(std::basic_string_view<Char> row);

  // The number of display lines, leaving out an empty last one.
  std::int64_t Count() const;
  // Display line `index` (0 <= index < Rows()); valid until the next Add or Clear.
  std::string_view Line(std::int64_t index) const;
  std::size_t Rows() const { return ends_.size(); }

 private:
  void AddUtf8(const char16_t* row, std::size_t length);

  // The rows as Line() returns them, one after another, and where each ends in text_: one
  // byte a character for typed numbers, no separators.
  std::string text_;
  std::vector<std::size_t> ends_;
  // The last row's UTF-16 units kept, and whether that is all of it (it was not cut).
  std::size_t lastUnits_ = 0;
  bool lastWhole_ = true;
};

// Tells, without asking the box to lay a line out, that it surely fits one row: every character
// is printable ASCII, and the sum of their advances, each with a unit of room for kerning and
// rounding, plus the widest of them for the last glyph's bearing, stays within the row's width.
// Laying lines out is by far the dearest part of counting, and most typed lines are short.
class OneRowTest {
 public:
  static constexpr char16_t kFirst = u' ';
  static constexpr char16_t kLast = u'~';
  // The advance of each character from kFirst to kLast in the box's font, in the unit of the
  // row width.
  using Advances = std::array<double, kLast - kFirst + 1>;

  OneRowTest() = default;  // nothing measured: nothing fits
  OneRowTest(const Advances& advances, double rowWidth);

  // `line` in UTF-16 code units, or in UTF-8 bytes, where any byte of a character beyond ASCII
  // is no printable ASCII and so fits nothing.
  template <typename Char>
  bool Fits(std::basic_string_view<Char> line) const;

 private:
  Advances advances_{};
  double room_ = -1;  // below any sum: nothing fits
};

template <typename Char>
void DisplayLines::Add(std::basic_string_view<Char> row) {
  static_assert(sizeof(Char) == sizeof(char16_t), "rows are UTF-16");
  std::size_t length = row.size();
  if (length > kFetchedLineRoom) {
    const auto last = static_cast<char16_t>(row[kFetchedLineRoom - 1]);
    length = IsHighSurrogate(last) ? kFetchedLineRoom - 1 : kFetchedLineRoom;
  }
  lastUnits_ = length;
  lastWhole_ = length == row.size();
  // Typed numbers are ASCII, whose UTF-8 is one byte per character: copied as they are.
  if (AllAscii(row.substr(0, length))) {
    const std::size_t start = text_.size();
    text_.resize(start + length);
    for (std::size_t i = 0; i < length; ++i)
      text_[start + i] = static_cast<char>(row[i]);
    ends_.push_back(text_.size());
    return;
  }
  if constexpr (std::is_same_v<Char, char16_t>) {
    AddUtf8(row.data(), length);
  } else {  // another 16-bit type (wchar_t on Windows): copied into char16_t units first
    std::u16string units(length, u'\0');
    for (std::size_t i = 0; i < length; ++i)
      units[i] = static_cast<char16_t>(row[i]);
    AddUtf8(units.data(), length);
  }
}

template <typename Char>
void DisplayLines::Continue(std::basic_string_view<Char> row) {
  std::size_t spaces = 0;
  while (spaces < row.size() && static_cast<char16_t>(row[spaces]) == u' ')
    ++spaces;
  if (spaces == 0 || ends_.empty()) {
    Add(row);
    return;
  }
  // Spaces are one UTF-8 byte and one UTF-16 unit each.
  const std::size_t kept = lastWhole_ ? std::min(spaces, kFetchedLineRoom - lastUnits_) : 0;
  text_.append(kept, ' ');
  ends_.back() = text_.size();
  lastUnits_ += kept;
  lastWhole_ = lastWhole_ && kept == spaces;
  if (spaces < row.size())
    Add(row.substr(spaces));
}

template <typename Char>
bool OneRowTest::Fits(std::basic_string_view<Char> line) const {
  static_assert(sizeof(Char) == sizeof(char16_t) || sizeof(Char) == 1, "UTF-16 or UTF-8 lines");
  using Unit = std::conditional_t<sizeof(Char) == 1, unsigned char, char16_t>;
  double width = 0;
  for (const Char c : line) {
    const auto code = static_cast<char16_t>(static_cast<Unit>(c));
    if (code < kFirst || code > kLast)
      return false;
    width += advances_[static_cast<std::size_t>(code - kFirst)];
  }
  return width <= room_;
}

}  // namespace tf
