// Win32 side of the components: the controls over the system's STATIC, EDIT and BUTTON
// windows, and the display lines of a text box from the EDIT control's own rows.
#include "platform/window/StdCtrls.h"

#include <cassert>
#include <utility>

#include "platform/window/win32/WideText.h"
#include "platform/window/win32/Win32Backend.h"

namespace tf {

namespace {

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  const int length = ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// EM_GETLINE copies a display line into a buffer of this many characters.
constexpr std::size_t kFetchedLineRoom = 4096;

}  // namespace

void TControl::SetFocus() {
  ::SetFocus(impl_->Window());
}
bool TControl::Focused() const {
  return ::GetFocus() == impl_->Window();
}

std::string TLabel::Caption() const {
  return win32::Utf8FromWide(WindowText(Native().Window()));
}

std::int64_t TMemoLines::Impl::Count() {
  InsertCollected();
  const auto rows = ::SendMessageW(edit_, EM_GETLINECOUNT, 0, 0);  // at least 1
  const auto lastStart = ::SendMessageW(edit_, EM_LINEINDEX, static_cast<WPARAM>(rows - 1), 0);
  const auto lastLength = ::SendMessageW(edit_, EM_LINELENGTH, static_cast<WPARAM>(lastStart), 0);
  return lastLength == 0 ? rows - 1 : rows;
}

std::string_view TMemoLines::Impl::Line(std::int64_t index) {
  InsertCollected();
  assert(index >= 0);
  wchar_t buffer[kFetchedLineRoom];
  // The first character of the buffer tells EM_GETLINE its room; the line comes back without
  // a terminating NUL.
  buffer[0] = static_cast<wchar_t>(kFetchedLineRoom);
  auto copied = static_cast<std::size_t>(::SendMessageW(
      edit_, EM_GETLINE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
  // A line cut after 4096 characters is never cut between the two halves of a surrogate pair.
  if (copied == kFetchedLineRoom && IS_HIGH_SURROGATE(buffer[copied - 1]))
    --copied;
  lineUtf8_ = win32::Utf8FromWide(std::wstring_view(buffer, copied));
  return lineUtf8_;
}

void TMemoLines::Impl::Clear() {
  pendingAppends_.clear();
  ::SetWindowTextW(edit_, L"");
}

// The start of display line Count() is always the end of the text: either the last display
// line is empty and line Count() is that line, or it is not and line Count() lies past the
// last one. So appends are collected and inserted at the end.
void TMemoLines::Impl::Collect(std::string_view text) {
  pendingAppends_ += win32::WithCrLf(win32::WideFromUtf8(text));
  pendingAppends_ += L"\r\n";
}

// One replacement for all collected appends, outside the box's undo history (EM_REPLACESEL
// with FALSE).
void TMemoLines::Impl::InsertCollected() {
  if (pendingAppends_.empty())
    return;
  const int end = ::GetWindowTextLengthW(edit_);
  ::SendMessageW(edit_, EM_SETSEL, static_cast<WPARAM>(end), end);
  ::SendMessageW(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(pendingAppends_.c_str()));
  pendingAppends_.clear();
}

std::string TMemo::Text() const {
  return win32::Utf8FromWide(win32::WithoutCr(WindowText(Native().Window())));
}

void TMemo::SetText(std::string_view text) {
  ::SetWindowTextW(Native().Window(), win32::WithCrLf(win32::WideFromUtf8(text)).c_str());
}

bool TMemo::ReadOnly() const {
  return (::GetWindowLongPtrW(Native().Window(), GWL_STYLE) & ES_READONLY) != 0;
}

}  // namespace tf
