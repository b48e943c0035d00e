// Win32 side of the controls' behaviour: every control subclassed so that its messages run
// inside the guard, the push button's keyboard rules (the default button only while it has the
// focus; the arrow keys move the focus along the tab order), and a text box's paste, focus,
// select-all and word deletion.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "platform/window/LineBreaks.h"
#include "platform/window/win32/WideText.h"
#include "platform/window/win32/Win32Backend.h"

// After windows.h (Win32Backend.h), which it needs.
#include <imm.h>

namespace tf {

namespace {

// Every window procedure is noexcept: its work runs inside the guard, and what could still throw
// outside it (memory for the guarded call itself) ends the program rather than unwinding
// through the system's code.

// A subclassed control keeps the system's procedure in its user data.
LRESULT CallSystemProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto system = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  return ::CallWindowProcW(system, window, message, wParam, lParam);
}

LRESULT CALLBACK ControlProcedure(HWND window, UINT message, WPARAM wParam,
                                  LPARAM lParam) noexcept {
  return GuardedCall([&] { return CallSystemProcedure(window, message, wParam, lParam); });
}

// The push button is drawn and acts as the default button only while it has the focus, so
// Enter clicks it then and never elsewhere; the arrow keys move the focus along the tab order.
LRESULT ButtonMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFOCUS: {
      const LRESULT result = CallSystemProcedure(window, message, wParam, lParam);
      ::SendMessageW(window, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      ScrollIntoView(window);
      return result;
    }
    case WM_KILLFOCUS: {
      const LRESULT result = CallSystemProcedure(window, message, wParam, lParam);
      ::SendMessageW(window, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
      return result;
    }
    case WM_GETDLGCODE:
      return CallSystemProcedure(window, message, wParam, lParam) | DLGC_WANTARROWS;
    case WM_KEYDOWN:
      if (wParam == VK_RIGHT || wParam == VK_DOWN || wParam == VK_LEFT || wParam == VK_UP) {
        const BOOL backward = wParam == VK_LEFT || wParam == VK_UP;
        ::SetFocus(::GetNextDlgTabItem(::GetParent(window), window, backward));
        return 0;
      }
      break;
    default:
      break;
  }
  return CallSystemProcedure(window, message, wParam, lParam);
}

LRESULT CALLBACK ButtonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  return GuardedCall([&] { return ButtonMessage(window, message, wParam, lParam); });
}

// The clipboard's text, or nothing when it holds none.
std::optional<std::wstring> ClipboardText(HWND owner) {
  if (::IsClipboardFormatAvailable(CF_UNICODETEXT) == FALSE || ::OpenClipboard(owner) == FALSE)
    return std::nullopt;
  std::optional<std::wstring> text;
  if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* characters = static_cast<const wchar_t*>(::GlobalLock(data))) {
      text.emplace(characters);
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  return text;
}

// Puts `text` in place of the selection with every line break in it as CR LF, as one step the
// box can undo.
void InsertWithBoxBreaks(HWND box, std::wstring_view text) {
  const std::wstring boxText = WithOneBreakForEach(text, std::wstring_view(L"\r\n"));
  ::SendMessageW(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(boxText.c_str()));
}

// The text an input method has just committed to `box`, when it holds a line break.
std::optional<std::wstring> CommittedBreaks(HWND box) {
  HIMC context = ::ImmGetContext(box);
  if (context == nullptr)
    return std::nullopt;
  std::optional<std::wstring> text;
  const LONG bytes = ::ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
  if (bytes > 0) {
    std::wstring result(static_cast<std::size_t>(bytes) / sizeof(wchar_t), L'\0');
    ::ImmGetCompositionStringW(context, GCS_RESULTSTR, result.data(), static_cast<DWORD>(bytes));
    if (std::any_of(result.begin(), result.end(), [](wchar_t c) { return IsLineBreak(c); }))
      text = std::move(result);
  }
  ::ImmReleaseContext(box, context);
  return text;
}

bool HeldDown(int key) {
  return ::GetKeyState(key) < 0;
}

// ---- Ctrl+Backspace and Ctrl+Delete: a word at a time ---------------------------------------
// The EDIT control deletes nothing for Ctrl+Backspace (it types a character of its own) and to
// the end of the row for Ctrl+Delete; the Qt box, and the system's newer text boxes, delete a
// word. A word is a run of letters and digits, or of other marks; the spaces after it go with
// it forward, the spaces before the caret with it backward; at a line's edge the line break is
// what goes.

enum class CharacterKind { Space, Break, Word, Mark };

CharacterKind KindOf(wchar_t c) {
  if (c == L' ' || c == L'\t')
    return CharacterKind::Space;
  if (c == L'\r' || c == L'\n')
    return CharacterKind::Break;
  return c == L'_' || ::IsCharAlphaNumericW(c) != FALSE ? CharacterKind::Word : CharacterKind::Mark;
}

std::size_t StartOfWordBefore(std::wstring_view text, std::size_t at) {
  if (at == 0)
    return 0;
  if (KindOf(text[at - 1]) == CharacterKind::Break)
    return at >= 2 && text.substr(at - 2, 2) == L"\r\n" ? at - 2 : at - 1;
  while (at > 0 && KindOf(text[at - 1]) == CharacterKind::Space)
    --at;
  if (at == 0 || KindOf(text[at - 1]) == CharacterKind::Break)
    return at;
  const CharacterKind kind = KindOf(text[at - 1]);
  while (at > 0 && KindOf(text[at - 1]) == kind)
    --at;
  return at;
}

std::size_t EndOfWordAfter(std::wstring_view text, std::size_t at) {
  if (at >= text.size())
    return text.size();
  if (KindOf(text[at]) == CharacterKind::Break)
    return text.substr(at, 2) == L"\r\n" ? at + 2 : at + 1;
  if (const CharacterKind kind = KindOf(text[at]); kind != CharacterKind::Space) {
    while (at < text.size() && KindOf(text[at]) == kind)
      ++at;
  }
  while (at < text.size() && KindOf(text[at]) == CharacterKind::Space)
    ++at;
  return at;
}

// Deletes the selection, or with none the word before (`forward` false) or after the caret,
// as one step the box can undo.
void DeleteWord(HWND box, bool forward) {
  DWORD start = 0;
  DWORD end = 0;
  ::SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  if (start == end) {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(box)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(box, text.data(), static_cast<int>(text.size()))));
    if (forward)
      end = static_cast<DWORD>(EndOfWordAfter(text, start));
    else
      start = static_cast<DWORD>(StartOfWordBefore(text, start));
    if (start == end)
      return;
    ::SendMessageW(box, EM_SETSEL, start, static_cast<LPARAM>(end));
  }
  ::SendMessageW(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L""));
}

// Ctrl alone held with a key: the box's editing shortcuts (Shift or Alt held make other keys).
bool OnlyControlHeld() {
  return HeldDown(VK_CONTROL) && !HeldDown(VK_SHIFT) && !HeldDown(VK_MENU);
}

// What looks like a line break in a text box is one: the EDIT control breaks lines only at
// CR LF and would show an LF, lone CR, U+2028 or U+2029 inside one line, so every way text comes
// in goes through InsertWithBoxBreaks: a typed character or an input method's (WM_CHAR,
// WM_IME_CHAR, WM_IME_COMPOSITION; the control would type U+2028 and U+2029 inside the line),
// and every paste. The control pastes Shift+Insert itself, without WM_PASTE, and Ctrl+V may take
// the same way, so both keys are taken here as the paste they are.
//
// Tab into a box leaves its text unselected and the caret where it was, as in the Qt box: the
// system's dialog keys select the whole text of an edit control that asks for it
// (DLGC_HASSETSEL), and the next key typed would then replace all the numbers.
LRESULT TextBoxMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETDLGCODE)
    return CallSystemProcedure(window, message, wParam, lParam) & ~LRESULT{DLGC_HASSETSEL};
  if (message == WM_SETFOCUS) {
    const LRESULT result = CallSystemProcedure(window, message, wParam, lParam);
    ScrollIntoView(window);
    return result;
  }
  if (message == WM_MOUSEWHEEL) {
    // A box that cannot scroll further leaves the wheel to the form, as the Qt box does.
    const LRESULT firstRow = ::SendMessageW(window, EM_GETFIRSTVISIBLELINE, 0, 0);
    const LRESULT result = CallSystemProcedure(window, message, wParam, lParam);
    if (::SendMessageW(window, EM_GETFIRSTVISIBLELINE, 0, 0) == firstRow)
      ::SendMessageW(::GetParent(window), message, wParam, lParam);
    return result;
  }
  // Ctrl+A selects the whole text in both boxes, as in the Qt boxes and the system's newer
  // ones; the EDIT control would do nothing. The character the key then types goes nowhere.
  constexpr WPARAM kCtrlA = 0x01;          // the character Ctrl+A types
  constexpr WPARAM kCtrlBackspace = 0x7F;  // the character Ctrl+Backspace types
  if (message == WM_KEYDOWN && wParam == 'A' && OnlyControlHeld()) {
    ::SendMessageW(window, EM_SETSEL, 0, -1);
    return 0;
  }
  if (message == WM_CHAR && wParam == kCtrlA && HeldDown(VK_CONTROL))
    return 0;
  if ((::GetWindowLongPtrW(window, GWL_STYLE) & ES_READONLY) != 0)
    return CallSystemProcedure(window, message, wParam, lParam);
  constexpr WPARAM kCtrlV = 0x16;  // the character Ctrl+V types
  switch (message) {
    case WM_KEYDOWN:
      if (wParam == VK_INSERT && HeldDown(VK_SHIFT) && !HeldDown(VK_CONTROL)) {
        ::SendMessageW(window, WM_PASTE, 0, 0);
        return 0;
      }
      if ((wParam == VK_BACK || wParam == VK_DELETE) && OnlyControlHeld()) {
        DeleteWord(window, wParam == VK_DELETE);
        return 0;
      }
      break;
    case WM_CHAR:
      if (wParam == kCtrlBackspace && HeldDown(VK_CONTROL))
        return 0;
      if (wParam == kCtrlV) {
        ::SendMessageW(window, WM_PASTE, 0, 0);
        return 0;
      }
      if (IsLineBreak(wParam)) {
        const auto typed = static_cast<wchar_t>(wParam);
        InsertWithBoxBreaks(window, std::wstring_view(&typed, 1));
        return 0;
      }
      break;
    case WM_IME_CHAR: {
      // Every character, not only a break: the system would post the others back as WM_CHAR,
      // to come in after the breaks put in here at once.
      const auto committed = static_cast<wchar_t>(wParam);
      InsertWithBoxBreaks(window, std::wstring_view(&committed, 1));
      return 0;
    }
    case WM_IME_COMPOSITION:
      // The control puts an input method's result in itself; one with a line break goes in
      // here, and the control is left the rest of the message (the text still being composed).
      if ((lParam & GCS_RESULTSTR) != 0) {
        if (const std::optional<std::wstring> text = CommittedBreaks(window)) {
          InsertWithBoxBreaks(window, *text);
          const LPARAM rest = lParam & ~LPARAM{GCS_RESULTSTR};
          return rest == 0 ? 0 : CallSystemProcedure(window, message, wParam, rest);
        }
      }
      break;
    case WM_PASTE:
      if (const std::optional<std::wstring> text = ClipboardText(window)) {
        InsertWithBoxBreaks(window, *text);
        return 0;
      }
      break;
    default:
      break;
  }
  return CallSystemProcedure(window, message, wParam, lParam);
}

LRESULT CALLBACK TextBoxProcedure(HWND window, UINT message, WPARAM wParam,
                                  LPARAM lParam) noexcept {
  return GuardedCall([&] { return TextBoxMessage(window, message, wParam, lParam); });
}

}  // namespace

void SubclassControl(HWND control, ControlRole role) {
  const LONG_PTR system = ::GetWindowLongPtrW(control, GWLP_WNDPROC);
  ::SetWindowLongPtrW(control, GWLP_USERDATA, system);
  const WNDPROC procedure = role == ControlRole::PushButton ? ButtonProcedure
                            : role == ControlRole::TextBox  ? TextBoxProcedure
                                                            : ControlProcedure;
  ::SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
}

}  // namespace tf
