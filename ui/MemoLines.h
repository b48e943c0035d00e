// The transform command's line lists over the lines of a text box: the window layer's
// TMemoLines seen through core's InputLines and OutputLines. The one seam between the two.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/Lines.h"
#include "platform/window/StdCtrls.h"

namespace tf {

class MemoInputLines final : public InputLines {
 public:
  explicit MemoInputLines(TMemoLines& lines) : lines_(lines) {}
  std::int64_t Count() override { return lines_.Count(); }
  std::string_view Line(std::int64_t index) override { return lines_.Line(index); }

 private:
  TMemoLines& lines_;
};

// Holds the box in one update for its lifetime, so a command's appends become one edit; the
// update also ends when the command fails, before the failure display shows the box.
class MemoOutputLines final : public OutputLines {
 public:
  explicit MemoOutputLines(TMemoLines& lines) : lines_(lines) { lines_.BeginUpdate(); }
  ~MemoOutputLines() override { lines_.EndUpdate(); }
  MemoOutputLines(const MemoOutputLines&) = delete;
  MemoOutputLines& operator=(const MemoOutputLines&) = delete;

  void Clear() override { lines_.Clear(); }
  void Append(std::string_view line) override { lines_.Append(line); }

 private:
  TMemoLines& lines_;
};

}  // namespace tf
