// The text of a read-only box the program fills: one UTF-8 buffer and the byte offset of each
// line break, appended to and emptied, never edited. Knows no toolkit; the Qt backend's line
// view shows it and lays out only the lines it shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

class LineStore {
 public:
  // Appends `bytes` (UTF-8, lines separated by "\n"). A text that would pass 4 GiB is refused
  // with an Exception and the store left as it was: line ends are 32-bit.
  void Append(std::string_view bytes);
  void Clear();  // empties the store and gives its memory back

  // Lines, each the text between two breaks: an empty text is one empty line.
  std::size_t LineCount() const { return breaks_.size() + 1; }
  std::string_view Line(std::size_t line) const;  // without its break
  std::size_t LineStart(std::size_t line) const;  // the byte offset of its first byte
  // The line the byte at `offset` is in; a break is in the line it ends.
  std::size_t LineAt(std::size_t offset) const;
  std::string_view Text() const { return text_; }
  bool Ascii() const { return ascii_; }  // every byte below 0x80: byte offsets are UTF-16 ones

 private:
  std::string text_;
  std::vector<std::uint32_t> breaks_;  // the byte offset of each "\n" in text_
  bool ascii_ = true;
};

}  // namespace tf
