// Win32 side of the components: the controls over the system's STATIC, EDIT and BUTTON
// windows, and the display lines of a text box from the EDIT control's own rows.
#include "platform/window/StdCtrls.h"

#include <algorithm>
#include <array>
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

// A fetched display line is cut after this many characters, the room EM_GETLINE would be given.
constexpr std::size_t kFetchedLineRoom = 4096;

LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return ::SendMessageW(window, message, wParam, lParam);
}

// Tells, without asking the control, that a line surely fits one row: every character is
// printable ASCII and the sum of their widths in the control's font, each with a pixel of room
// for rounding, plus the widest of them, stays within the control's formatting rectangle,
// whose width is where the control wraps. Any other line is left to the control.
class OneRowTest {
 public:
  explicit OneRowTest(HWND edit) {
    RECT format{};
    Send(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    HDC dc = ::GetDC(edit);
    if (dc == nullptr)
      return;  // nothing measured: nothing fits
    auto* font = reinterpret_cast<HFONT>(Send(edit, WM_GETFONT));
    HGDIOBJ previous = ::SelectObject(dc, font != nullptr ? font : ::GetStockObject(SYSTEM_FONT));
    std::array<INT, kLast - kFirst + 1> widths{};
    const bool measured = ::GetCharWidth32W(dc, kFirst, kLast, widths.data()) != FALSE;
    ::SelectObject(dc, previous);
    ::ReleaseDC(edit, dc);
    if (!measured)
      return;
    int widest = 0;
    for (std::size_t c = 0; c < widths.size(); ++c) {
      advances_[c] = widths[c] + 1;
      widest = std::max(widest, advances_[c]);
    }
    room_ = static_cast<long long>(format.right) - format.left - widest - 1;
  }

  bool Fits(std::wstring_view line) const {
    long long width = 0;
    for (const wchar_t c : line) {
      if (c < kFirst || c > kLast)
        return false;
      width += advances_[static_cast<std::size_t>(c - kFirst)];
    }
    return width <= room_;
  }

 private:
  static constexpr wchar_t kFirst = L' ';
  static constexpr wchar_t kLast = L'~';
  std::array<int, kLast - kFirst + 1> advances_{};
  long long room_ = -1;  // below any sum: nothing fits
};

// The first character of the control's row `row`, or -1 past the last row.
LRESULT RowStart(HWND edit, std::size_t row) {
  return Send(edit, EM_LINEINDEX, static_cast<WPARAM>(row));
}

std::size_t RowLength(HWND edit, std::size_t rowStart) {
  return static_cast<std::size_t>(Send(edit, EM_LINELENGTH, static_cast<WPARAM>(rowStart)));
}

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

// The rows of the text as the control breaks it. Each line up to CR LF that surely fits is one
// row, found without the control; inside every other line the control is asked where its rows
// begin. The rows found must then be as many as the control's own, and each asked line must
// begin on the row the count so far says; if either fails, every row is asked of the control.
void TMemoLines::Impl::TakeSnapshot() {
  text_ = WindowText(edit_);
  rows_.clear();
  const auto controlRows = static_cast<std::size_t>(Send(edit_, EM_GETLINECOUNT));  // at least 1
  rows_.reserve(controlRows);
  const OneRowTest oneRow(edit_);
  bool agrees = true;
  for (std::size_t start = 0; agrees;) {
    const std::size_t lineBreak = text_.find(L"\r\n", start);
    const std::size_t end = lineBreak == std::wstring::npos ? text_.size() : lineBreak;
    const std::size_t next = lineBreak == std::wstring::npos ? std::wstring::npos : end + 2;
    if (oneRow.Fits(std::wstring_view(text_).substr(start, end - start))) {
      rows_.push_back({start, end - start});
    } else {
      agrees = AddRowsOfLine(start, next);
    }
    if (next == std::wstring::npos)
      break;
    start = next;
  }
  if (!agrees || rows_.size() != controlRows)
    AddEveryRowFromTheControl();
}

// The control's rows from `start` up to the start of the next line, `next` (npos: the text's
// end). False if the control's next row does not begin at `start`.
bool TMemoLines::Impl::AddRowsOfLine(std::size_t start, std::size_t next) {
  std::size_t row = rows_.size();
  LRESULT rowStart = RowStart(edit_, row);
  if (rowStart < 0 || static_cast<std::size_t>(rowStart) != start)
    return false;
  do {
    const auto at = static_cast<std::size_t>(rowStart);
    rows_.push_back({at, std::min(RowLength(edit_, at), text_.size() - at)});
    rowStart = RowStart(edit_, ++row);
  } while (rowStart >= 0 && static_cast<std::size_t>(rowStart) < next);
  return true;
}

// Every row asked of the control: right on any control, and on some a walk per row.
void TMemoLines::Impl::AddEveryRowFromTheControl() {
  rows_.clear();
  for (std::size_t row = 0;; ++row) {
    const LRESULT rowStart = RowStart(edit_, row);
    if (rowStart < 0 || static_cast<std::size_t>(rowStart) > text_.size())
      break;
    const auto at = static_cast<std::size_t>(rowStart);
    rows_.push_back({at, std::min(RowLength(edit_, at), text_.size() - at)});
  }
}

std::int64_t TMemoLines::Impl::Count() {
  InsertCollected();
  TakeSnapshot();
  auto count = static_cast<std::int64_t>(rows_.size());
  if (count > 0 && rows_.back().length == 0)
    --count;
  return count;
}

std::string_view TMemoLines::Impl::Line(std::int64_t index) {
  // The fetches of a command follow its count; a text changed since is found again.
  if (rows_.empty() || !pendingAppends_.empty() ||
      static_cast<std::size_t>(::GetWindowTextLengthW(edit_)) != text_.size()) {
    InsertCollected();
    TakeSnapshot();
  }
  assert(index >= 0 && static_cast<std::size_t>(index) < rows_.size());
  const Row& row = rows_[static_cast<std::size_t>(index)];
  std::size_t length = std::min(row.length, kFetchedLineRoom);
  // A line cut after 4096 characters is never cut between the two halves of a surrogate pair.
  if (length < row.length && IS_HIGH_SURROGATE(text_[row.start + length - 1]))
    --length;
  const std::wstring_view text = std::wstring_view(text_).substr(row.start, length);
  // Typed numbers are ASCII, whose UTF-8 is one byte per character: copied into the buffer kept
  // from the last fetch, with no conversion and no allocation.
  if (std::all_of(text.begin(), text.end(), [](wchar_t c) { return c < 0x80; })) {
    lineUtf8_.resize(text.size());
    std::transform(text.begin(), text.end(), lineUtf8_.begin(),
                   [](wchar_t c) { return static_cast<char>(c); });
  } else {
    lineUtf8_ = win32::Utf8FromWide(text);
  }
  return lineUtf8_;
}

void TMemoLines::Impl::Clear() {
  pendingAppends_.clear();
  rows_.clear();
  ::SetWindowTextW(edit_, L"");
}

// The start of display line Count() is always the end of the text: either the last display
// line is empty and line Count() is that line, or it is not and line Count() lies past the
// last one. So appends are collected and inserted at the end.
void TMemoLines::Impl::Collect(std::string_view text) {
  // Listed numbers are ASCII without line breaks: widened as they are.
  if (std::all_of(text.begin(), text.end(),
                  [](char c) { return c >= ' ' && static_cast<unsigned char>(c) < 0x80; })) {
    pendingAppends_.append(text.begin(), text.end());
  } else {
    pendingAppends_ += win32::WithCrLf(win32::WideFromUtf8(text));
  }
  pendingAppends_ += L"\r\n";
}

// One replacement for all collected appends, outside the box's undo history (EM_REPLACESEL
// with FALSE).
void TMemoLines::Impl::InsertCollected() {
  if (pendingAppends_.empty())
    return;
  rows_.clear();
  const int end = ::GetWindowTextLengthW(edit_);
  Send(edit_, EM_SETSEL, static_cast<WPARAM>(end), end);
  Send(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(pendingAppends_.c_str()));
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
