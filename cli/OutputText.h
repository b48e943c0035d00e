// Output lines of the command-line companion: each listed line goes to a stream with LF.
// A failed write (a full disk, a closed pipe) is an error, never a quiet success.
#pragma once

#include <cstdio>
#include <string_view>

#include "core/Exception.h"
#include "core/Lines.h"

namespace tf::cli {

class OutputError : public Exception {
 public:
  using Exception::Exception;
};

class StreamOutputLines final : public OutputLines {
 public:
  StreamOutputLines(std::FILE* stream, const char* name) : stream_(stream), name_(name) {}

  // Nothing has been written when the command empties its output, so there is nothing to undo.
  void Clear() override {}
  void Append(std::string_view line) override;
  // Pushes out what the stream still buffers; raises OutputError if that fails.
  void Finish();

 private:
  [[noreturn]] void Fail() const;

  std::FILE* stream_;
  const char* name_;
};

}  // namespace tf::cli
