// The standard controls of the window layer: label, multi-line text box with its line list, and
// push button. Texts cross this interface as UTF-8; the backend converts them, in one place each.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/window/Forms.h"

namespace tf {

class TLabel : public TControl {
 public:
  TLabel(std::string name, std::unique_ptr<Impl> impl);
};

class TButton : public TControl {
 public:
  TButton(std::string name, std::unique_ptr<Impl> impl);
  // Raised once per click (mouse, Space, or Enter while the button has the focus). The window
  // layer runs it inside the guard, so an error it raises goes to the failure display.
  TNotifyEvent OnClick;
  // Raises OnClick as a click would.
  void Click();
};

// The lines of a text box, counted and indexed by display line: each screen row the box wraps a
// line over is a line of its own, at the box's real width and font.
class TMemoLines {
 public:
  class Impl;
  explicit TMemoLines(std::unique_ptr<Impl> impl);
  ~TMemoLines();
  TMemoLines(const TMemoLines&) = delete;
  TMemoLines& operator=(const TMemoLines&) = delete;

  // The number of display lines, leaving out an empty last one (an empty box counts 0).
  std::int64_t Count();
  // Display line `index` (0 <= index < Count()) without its line break, cut after 4096
  // characters. The view stays valid until the next call on these lines.
  std::string_view Line(std::int64_t index);
  // Replaces the whole text by the empty text in one step.
  void Clear();
  // Inserts `text` and a line break at the start of display line Count(), outside the undo
  // history.
  void Append(std::string_view text);

  // Between BeginUpdate and EndUpdate the appends are collected and inserted as one edit when
  // the update ends (or when another operation on these lines needs them). Nests.
  void BeginUpdate();
  void EndUpdate();

 private:
  void InsertPending();

  std::unique_ptr<Impl> impl_;
  int updateDepth_ = 0;
  std::string pending_;  // appended lines not yet inserted, each followed by "\n"
};

class TMemo : public TControl {
 public:
  TMemo(std::string name, std::unique_ptr<Impl> impl);
  ~TMemo() override;
  TMemoLines& Lines() noexcept { return lines_; }

 private:
  TMemoLines lines_;
};

}  // namespace tf
