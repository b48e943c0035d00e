// The transform command's two lists of texts. The window's boxes and the command-line
// companion each implement them; texts are UTF-8.
#pragma once

#include <cstdint>
#include <string_view>

namespace tf {

class InputLines {
 public:
  virtual ~InputLines() = default;
  // Asked once per run, before the first Line.
  virtual std::int64_t Count() = 0;
  // Line `index`, 0 <= index < Count(), fetched in ascending order. The view stays valid until
  // the next call.
  virtual std::string_view Line(std::int64_t index) = 0;
};

class OutputLines {
 public:
  virtual ~OutputLines() = default;
  virtual void Clear() = 0;
  virtual void Append(std::string_view line) = 0;
};

}  // namespace tf
