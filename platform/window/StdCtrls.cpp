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
std::int64_t TMemoLines::Count() {
  return impl_->Count();
}
std::string_view TMemoLines::Line(std::int64_t index) {
  return impl_->Line(index);
}
void TMemoLines::Clear() {
  impl_->Clear();
}
// Appends are collected by the backend and inserted in one edit, at once or when the outermost
// update ends; the backend also inserts what it holds before any other operation needs it.
void TMemoLines::Append(std::string_view text) {
  impl_->Collect(text);
  if (updateDepth_ == 0)
    impl_->InsertCollected();
}
void TMemoLines::BeginUpdate() {
  ++updateDepth_;
}
void TMemoLines::EndUpdate() {
  assert(updateDepth_ > 0);
  if (--updateDepth_ == 0)
    impl_->InsertCollected();
}

TMemo::TMemo(std::string name, std::unique_ptr<Impl> impl)
    : TControl(std::move(name), std::move(impl)),
      lines_(std::make_unique<TMemoLines::Impl>(Native())) {}

TMemo::~TMemo() = default;

}  // namespace tf
