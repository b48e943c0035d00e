// The failure display's message box on Win32: the system's own (MessageBoxW), owned by the
// application's hidden window, with every window of the program disabled while it is shown and
// the window that was active (restored, if it was minimised) and its focus given back after.
#include <string>
#include <vector>

#include "platform/window/Backend.h"
#include "platform/window/win32/WideText.h"

namespace tf {
namespace {

// Whether the system's idea of a window's state can fall behind the window manager's: under
// Wine (which exports wine_get_version from its ntdll), a window manager may iconify a disabled
// window without the system learning of it. Windows itself always knows, so there the window
// is only restored when it is minimised, with no minimise and restore played on screen.
bool WindowStateMayLagWindowManager() {
  static const bool underWine =
      ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  return underWine;
}

BOOL CALLBACK CollectEnabledWindow(HWND window, LPARAM windows) noexcept {
  if (window != ApplicationWindow() && ::IsWindowVisible(window) && ::IsWindowEnabled(window))
    reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
  return TRUE;
}

}  // namespace

void TApplication::Impl::ShowErrorBox(const std::string& caption, const std::string& text) {
  const std::wstring wideText = win32::WideFromUtf8(text);
  const std::wstring wideCaption = win32::WideFromUtf8(caption);

  HWND active = ::GetActiveWindow();
  HWND focus = ::GetFocus();
  // Whenever the form is activated again (also later, by the system, after a restore), the
  // focus goes back to the control that had it.
  if (TForm* form = FormOfWindow(active);
      form != nullptr && focus != nullptr && ::IsChild(active, focus) != FALSE)
    form->Native().lastFocus = focus;
  // The box comes up on the monitor of the window that was active: it is centred on its owner.
  if (active != nullptr) {
    RECT at{};
    ::GetWindowRect(active, &at);
    ::SetWindowPos(window_, nullptr, (at.left + at.right) / 2, (at.top + at.bottom) / 2, 0, 0,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
  }
  std::vector<HWND> disabled;
  ::EnumThreadWindows(::GetCurrentThreadId(), CollectEnabledWindow,
                      reinterpret_cast<LPARAM>(&disabled));
  for (HWND window : disabled)
    ::EnableWindow(window, FALSE);

  ::MessageBoxW(window_, wideText.c_str(), wideCaption.c_str(), MB_OK | MB_ICONERROR);

  for (HWND window : disabled)
    ::EnableWindow(window, TRUE);
  // The window that was active is active again, also when it was minimised behind the box:
  // restored first, to the state it had before (maximised stays maximised). Where a window
  // manager may have iconified it while it was disabled without the system learning of it (Wine
  // follows a window manager's iconify only for an enabled window, and maps a window again
  // only on a change of its state), a window the system holds normal or maximised goes through
  // the minimised state too, which the window manager is told of, and is restored.
  if (active != nullptr && ::IsWindow(active)) {
    const bool minimised = ::IsIconic(active) != FALSE;
    if (!minimised && WindowStateMayLagWindowManager())
      ::ShowWindow(active, SW_SHOWMINNOACTIVE);
    if (minimised || WindowStateMayLagWindowManager())
      ::ShowWindow(active, SW_RESTORE);
    ::SetActiveWindow(active);
  }
  if (focus != nullptr && ::IsWindow(focus))
    ::SetFocus(focus);
}

}  // namespace tf
