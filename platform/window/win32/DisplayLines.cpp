// Win32 side of a text box's display lines: the EDIT control's own rows, walked from one
// snapshot of its text into the shared display lines, and appended lines inserted in one
// replacement outside the undo history.
#include <algorithm>
#include <array>
#include <cassert>
#include <utility>

#include "platform/window/StdCtrls.h"
#include "platform/window/Utf16.h"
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

LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return ::SendMessageW(window, message, wParam, lParam);
}

// The one-row test for the control's font and formatting rectangle, whose width is where the
// control wraps. Nothing measured: the test that nothing fits, so every line is asked.
OneRowTest OneRowTestFor(HWND edit) {
  RECT format{};
  Send(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  HDC dc = ::GetDC(edit);
  if (dc == nullptr)
    return {};
  auto* font = reinterpret_cast<HFONT>(Send(edit, WM_GETFONT));
  HGDIOBJ previous = ::SelectObject(dc, font != nullptr ? font : ::GetStockObject(SYSTEM_FONT));
  std::array<INT, OneRowTest::kLast - OneRowTest::kFirst + 1> widths{};
  const bool measured =
      ::GetCharWidth32W(dc, OneRowTest::kFirst, OneRowTest::kLast, widths.data()) != FALSE;
  ::SelectObject(dc, previous);
  ::ReleaseDC(edit, dc);
  if (!measured)
    return {};
  OneRowTest::Advances advances{};
  std::copy(widths.begin(), widths.end(), advances.begin());
  return {advances, static_cast<double>(format.right) - format.left};
}

// The first character of the control's row `row`, or -1 past the last row.
LRESULT RowStart(HWND edit, std::size_t row) {
  return Send(edit, EM_LINEINDEX, static_cast<WPARAM>(row));
}

std::size_t RowLength(HWND edit, std::size_t rowStart) {
  return static_cast<std::size_t>(Send(edit, EM_LINELENGTH, static_cast<WPARAM>(rowStart)));
}

}  // namespace

bool TControl::Focused() const {
  return ::GetFocus() == impl_->Window();
}

// The rows of the text as the control breaks it. Each line up to CR LF that surely fits is one
// row, found without the control; inside every other line the control is asked where its rows
// begin. The rows found must then be as many as the control's own, and each asked line must
// begin on the row the count so far says; if either fails, every row is asked of the control.
// A row that continues a line is added as such, so that a run of spaces breaks no display line
// (DisplayLines::Continue): the control wraps one over rows of spaces alone.
void TMemoLines::Impl::TakeSnapshot() {
  const std::wstring text = WindowText(edit_);
  textLength_ = text.size();
  const auto controlRows = static_cast<std::size_t>(Send(edit_, EM_GETLINECOUNT));  // at least 1
  rows_.Clear();
  rowsWalked_ = 0;
  rows_.Reserve(text.size(), controlRows);
  const OneRowTest oneRow = OneRowTestFor(edit_);
  bool agrees = true;
  for (std::size_t start = 0; agrees;) {
    const std::size_t lineBreak = text.find(L"\r\n", start);
    const std::size_t end = lineBreak == std::wstring::npos ? text.size() : lineBreak;
    const std::size_t next = lineBreak == std::wstring::npos ? std::wstring::npos : end + 2;
    if (oneRow.Fits(std::wstring_view(text).substr(start, end - start))) {
      AddRow(text, start, end - start, false);
    } else {
      agrees = AddRowsOfLine(text, start, next);
    }
    if (next == std::wstring::npos)
      break;
    start = next;
  }
  if (!agrees || rowsWalked_ != controlRows)
    AddEveryRowFromTheControl(text);
  snapshot_ = true;
}

// The control's next row, `length` characters from `start`; `continues` when it goes on with
// the line of the row before.
void TMemoLines::Impl::AddRow(std::wstring_view text, std::size_t start, std::size_t length,
                              bool continues) {
  ++rowsWalked_;
  const std::wstring_view row = text.substr(start, std::min(length, text.size() - start));
  if (continues)
    rows_.Continue(row);
  else
    rows_.Add(row);
}

// The control's rows from `start` up to the start of the next line, `next` (npos: the text's
// end). False if the control's next row does not begin at `start`.
bool TMemoLines::Impl::AddRowsOfLine(std::wstring_view text, std::size_t start, std::size_t next) {
  std::size_t row = rowsWalked_;
  LRESULT rowStart = RowStart(edit_, row);
  if (rowStart < 0 || static_cast<std::size_t>(rowStart) != start)
    return false;
  bool continues = false;
  do {
    const auto at = static_cast<std::size_t>(rowStart);
    AddRow(text, at, RowLength(edit_, at), continues);
    continues = true;
    rowStart = RowStart(edit_, ++row);
  } while (rowStart >= 0 && static_cast<std::size_t>(rowStart) < next);
  return true;
}

// Every row asked of the control: right on any control, and on some a walk per row.
void TMemoLines::Impl::AddEveryRowFromTheControl(std::wstring_view text) {
  rows_.Clear();
  for (std::size_t row = 0;; ++row) {
    const LRESULT rowStart = RowStart(edit_, row);
    if (rowStart < 0 || static_cast<std::size_t>(rowStart) > text.size())
      break;
    const auto at = static_cast<std::size_t>(rowStart);
    const bool startsALine = at == 0 || (at >= 2 && text.substr(at - 2, 2) == L"\r\n");
    AddRow(text, at, RowLength(edit_, at), !startsALine);
  }
}

std::int64_t TMemoLines::Impl::Count() {
  TakeSnapshot();
  return rows_.Count();
}

std::string_view TMemoLines::Impl::Line(std::int64_t index) {
  // The fetches of a command follow its count; a text changed since is found again.
  if (!snapshot_ || static_cast<std::size_t>(::GetWindowTextLengthW(edit_)) != textLength_)
    TakeSnapshot();
  return rows_.Line(index);
}

void TMemoLines::Impl::Clear() {
  snapshot_ = false;
  rows_.Clear();
  ::SetWindowTextW(edit_, L"");
}

// One replacement for all of `lines`, outside the box's undo history (EM_REPLACESEL with FALSE),
// each "\n" as the control's CR LF.
void TMemoLines::Impl::InsertAtEnd(std::string_view lines) {
  snapshot_ = false;
  std::wstring wide;
  // Listed numbers are ASCII: widened as they are.
  if (AllAscii(lines) && lines.find('\r') == std::string_view::npos) {
    wide.reserve(lines.size() +
                 static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n')));
    for (const char c : lines) {
      if (c == '\n')
        wide += L'\r';
      wide += static_cast<wchar_t>(c);
    }
  } else {
    wide = win32::WithCrLf(win32::WideFromUtf8(lines));
  }
  const int end = ::GetWindowTextLengthW(edit_);
  Send(edit_, EM_SETSEL, static_cast<WPARAM>(end), end);
  Send(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide.c_str()));
}

}  // namespace tf
