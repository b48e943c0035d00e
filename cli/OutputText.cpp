// Writing the listed lines through stdio's buffer: one system write per buffer, not per line.
#include "cli/OutputText.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string>

namespace tf::cli {

void StreamOutputLines::Append(std::string_view line) {
  // A listed number and its LF go to the stream in one call: each call takes the stream's
  // lock, which costs more than the short copy. A longer line is not copied.
  constexpr std::size_t kShortLine = 64;
  if (line.size() < kShortLine) {
    std::array<char, kShortLine> withLineFeed;
    std::memcpy(withLineFeed.data(), line.data(), line.size());
    withLineFeed[line.size()] = '\n';
    if (std::fwrite(withLineFeed.data(), 1, line.size() + 1, stream_) != line.size() + 1)
      Fail();
    return;
  }
  if (std::fwrite(line.data(), 1, line.size(), stream_) != line.size() ||
      std::fputc('\n', stream_) == EOF) {
    Fail();
  }
}

void StreamOutputLines::Finish() {
  if (std::fflush(stream_) != 0)
    Fail();
}

void StreamOutputLines::Fail() const {
  throw OutputError(std::string("cannot write ") + name_ + ": " + std::strerror(errno));
}

}  // namespace tf::cli
