// Input lines of the command-line companion. A line ends at LF, and a CR right before the LF
// is dropped; a last empty line is not a line, so empty input has none. The text is read twice
// (once to count, once to fetch in order) so it is never held: a regular file where it is, any
// other input from a copy in an unlinked temporary file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/Exception.h"
#include "core/Lines.h"

namespace tf::cli {

// The input could not be opened, read or copied, or it changed between its two reads; the
// message names the input and says what happened.
class InputError : public Exception {
 public:
  using Exception::Exception;
};

// The lines of an input, and the descriptor they are read from: the input's own where it can be
// read twice (a regular file), otherwise that of its temporary copy.
class InputText : public InputLines {
 public:
  virtual int FileDescriptor() const = 0;
};

// Opens `path` at once, so a missing or unreadable file is reported before anything else
// happens; "-" means standard input.
std::unique_ptr<InputText> OpenInputLines(const std::string& path);

// Splits text into lines by the rule above, one chunk of bytes at a time.
class LineSplitter {
 public:
  // Feeds `pending` up to and including its next LF (all of it when it has none) and drops
  // that part from it; calls `onLine(view)` when a line completed, and says whether one did.
  // One search for the LF per line: the caller steps through a chunk line by line with it.
  template <typename OnLine>
  bool FeedOneLine(std::string_view& pending, OnLine&& onLine);
  // Ends the text; calls `onLine` for a last line without LF, if it is not empty.
  template <typename OnLine>
  void Finish(OnLine&& onLine);
  // Whether `line`, the view just handed to `onLine`, was put together here from more than
  // one chunk; otherwise it lies in the caller's chunk.
  bool Joined(std::string_view line) const noexcept {
    return !partial_.empty() && line.data() == partial_.data();
  }
  // Moves a joined `line` into `into`, whose storage is released (a joined line can be of any
  // length, and is not copied).
  void TakeJoined(std::string_view line, std::string& into);

 private:
  std::string partial_;  // the start of a line that continues into the next chunk
};

template <typename OnLine>
bool LineSplitter::FeedOneLine(std::string_view& pending, OnLine&& onLine) {
  const std::size_t lf = pending.find('\n');
  if (lf == std::string_view::npos) {
    partial_.append(pending);
    pending = {};
    return false;
  }
  std::string_view line = pending.substr(0, lf);
  if (!partial_.empty()) {
    partial_.append(line);
    line = partial_;
  }
  if (!line.empty() && line.back() == '\r')
    line.remove_suffix(1);
  pending.remove_prefix(lf + 1);
  onLine(line);
  partial_.clear();
  return true;
}

template <typename OnLine>
void LineSplitter::Finish(OnLine&& onLine) {
  if (!partial_.empty())
    onLine(std::string_view(partial_));
  partial_.clear();
}

}  // namespace tf::cli
