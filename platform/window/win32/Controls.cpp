// Win32 side of the controls' behaviour: every control subclassed so that its messages run
// inside the guard, and the push button's keyboard rules (the default button only while it has
// the focus; the arrow keys move the focus along the tab order).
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

}  // namespace

void SubclassControl(HWND control, bool pushButton) {
  const LONG_PTR system = ::GetWindowLongPtrW(control, GWLP_WNDPROC);
  ::SetWindowLongPtrW(control, GWLP_USERDATA, system);
  const WNDPROC procedure = pushButton ? ButtonProcedure : ControlProcedure;
  ::SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
}

}  // namespace tf
