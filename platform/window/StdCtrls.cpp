// The parts of the standard controls written once: construction, Click, and the line list's
// forwarding to the backend's display lines.
#include "platform/window/StdCtrls.h"

#include <cassert>
#include <utility>

#include "platform/window/Backend.h"

namespace tf {

TLabel::TLabel(std::string name, std::unique_ptr<Impl> impl)
    : TControl(std::move(name), std::move(impl)) {}

TButton::TButton(std::string name, std::unique_ptr<Impl> impl)
    : TControl(std::move(name), std::move(impl)) {
  Native().DeliverClicksTo(*this);
}

void TButton::Click() {
  if (OnClick)
    OnClick(*this);
}

TMemoLines::TMemoLines(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TMemoLines::~TMemoLines() = default;
// Every operation but an append first inserts what the appends collected, so the box it asks
// holds every line appended so far.
std::int64_t TMemoLines::Count() {
  InsertPending();
  return impl_->Count();
}
std::string_view TMemoLines::Line(std::int64_t index) {
  InsertPending();
  return impl_->Line(index);
}
void TMemoLines::Clear() {
  pending_.clear();
  impl_->Clear();
}
// The start of display line Count() is always the end of the text: either the last display
// line is empty (the text is empty or ends with a line break) and line Count() is that last
// line, or it is not, and line Count() lies past the last line. So appends are collected and
// inserted at the end, in one edit, at once or when the outermost update ends.
void TMemoLines::Append(std::string_view text) {
  pending_.append(text);
  pending_ += '\n';
  if (updateDepth_ == 0)
    InsertPending();
}
void TMemoLines::BeginUpdate() {
  ++updateDepth_;
}
void TMemoLines::EndUpdate() {
  assert(updateDepth_ > 0);
  if (--updateDepth_ == 0)
    InsertPending();
}
void TMemoLines::InsertPending() {
  if (pending_.empty())
    return;
  impl_->InsertAtEnd(pending_);
  pending_.clear();
  pending_.shrink_to_fit();  // a long listing's text is the box's now
}

TMemo::TMemo(std::string name, std::unique_ptr<Impl> impl)
    : TControl(std::move(name), std::move(impl)),
      lines_(std::make_unique<TMemoLines::Impl>(Native())) {}

TMemo::~TMemo() = default;

}  // namespace tf
