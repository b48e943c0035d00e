// Win32 side of the controls' behaviour: every control subclassed so that its messages run
// inside the guard, the push button's keyboard rules (the default button only while it has the
// focus; the arrow keys move the focus along the tab order), and a text box's paste and focus.
#include <optional>
#include <string>
#include <string_view>

#include "platform/window/Rules.h"
#include "platform/window/win32/WideText.h"
#include "platform/window/win32/Win32Backend.h"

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

// What looks like a line break in a text box is one: the EDIT control breaks lines only at
// CR LF and would show a pasted LF, lone CR, U+2028 or U+2029 inside one line, so a paste goes
// in with each of them as CR LF, as one step the box can undo.
//
// Tab into a box leaves its text unselected and the caret where it was, as in the Qt box: the
// system's dialog keys select the whole text of an edit control that asks for it
// (DLGC_HASSETSEL), and the next key typed would then replace all the numbers.
LRESULT TextBoxMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETDLGCODE)
    return CallSystemProcedure(window, message, wParam, lParam) & ~LRESULT{DLGC_HASSETSEL};
  if (message == WM_PASTE && (::GetWindowLongPtrW(window, GWL_STYLE) & ES_READONLY) == 0) {
    if (const std::optional<std::wstring> text = ClipboardText(window)) {
      const std::wstring pasted =
          WithOneBreakForEach(std::wstring_view(*text), std::wstring_view(L"\r\n"));
      ::SendMessageW(window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(pasted.c_str()));
      return 0;
    }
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
