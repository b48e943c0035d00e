// Writing the listed lines through stdio's buffer: one system write per buffer, not per line.
#include "cli/OutputText.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace tf::cli {

void StreamOutputLines::Append(std::string_view line) {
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
