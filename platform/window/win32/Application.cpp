// Win32 side of the application object: the hidden top-level window whose text is the title,
// the icon "MAINICON", the start-up show request, and the event loop with the dialog keys inside
// the guard. The failure display is in ErrorBox.cpp.
#include "platform/window/Application.h"

#include <exception>
#include <utility>
#include <vector>

#include "platform/window/Backend.h"
#include "platform/window/ProgramTitle.h"
#include "platform/window/win32/WideText.h"
#include "platform/window/win32/Win32Backend.h"

namespace tf {

namespace {

constexpr const wchar_t* kApplicationClass = L"typed-files.Application";
std::optional<int> g_showRequestForTesting;
HWND g_applicationWindow = nullptr;

LRESULT CALLBACK ApplicationProcedure(HWND window, UINT message, WPARAM wParam,
                                      LPARAM lParam) noexcept {
  return GuardedCall([&]() -> LRESULT {
    if (message == WM_CLOSE && Application != nullptr) {
      Application->Terminate();
      return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
  });
}

HICON ProgramIcon(HINSTANCE program) {
  if (HICON icon = ::LoadIconW(program, L"MAINICON"))
    return icon;
  return ::LoadIconW(nullptr, MAKEINTRESOURCEW(32512));  // IDI_APPLICATION
}

// The program file's path as the system reports it, with room for 255 characters: in UTF-16,
// so that a name keeps every character (the 8-bit report turns those outside the ANSI code page
// into "?").
std::string ProgramPath() {
  wchar_t path[256] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, path, 256);
  return win32::Utf8FromWide(std::wstring_view(path, length));
}

}  // namespace

HWND ApplicationWindow() {
  return g_applicationWindow;
}

TApplication::Impl::Impl(TApplication& /*owner*/) {
  const HINSTANCE program = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = ApplicationProcedure;
  windowClass.hInstance = program;
  windowClass.hIcon = ProgramIcon(program);
  windowClass.lpszClassName = kApplicationClass;
  ::RegisterClassExW(&windowClass);  // fails harmlessly when a former application registered it

  window_ = ::CreateWindowExW(0, kApplicationClass, win32::WideFromUtf8(ProgramTitle()).c_str(),
                              WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                              0, 0, 0, 0, nullptr, nullptr, program, nullptr);
  g_applicationWindow = window_;
}

TApplication::Impl::~Impl() {
  if (window_ != nullptr)
    ::DestroyWindow(window_);
  g_applicationWindow = nullptr;
}

std::string TApplication::Impl::ProgramTitle() const {
  return TitleFromProgramPath(ProgramPath(), '\\');
}

int StartupShowRequest() {
  if (g_showRequestForTesting)
    return *g_showRequestForTesting;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  ::GetStartupInfoW(&startup);
  return (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : SW_SHOWNORMAL;
}

void SetStartupShowRequestForTesting(std::optional<int> showRequest) {
  g_showRequestForTesting = showRequest;
}

void TApplication::Impl::Run(TForm& main) {
  terminated_ = false;
  // Maximized, or minimized without activation; any other request shows the designed state.
  // The system replaces the process's first ShowWindow(SW_SHOWNORMAL) of a top-level, unowned
  // window with a caption by the launcher's STARTUPINFO.wShowWindow, so a launch that asks for a
  // hidden or minimised window would get one. The designed state is therefore shown with
  // SetWindowPos, which that replacement never touches; the two states asked for are explicit
  // ShowWindow values, which it does not replace either.
  HWND window = main.Native().window;
  const int request = StartupShowRequest();
  if (request == SW_SHOWMAXIMIZED || request == SW_SHOWMINNOACTIVE) {
    ::ShowWindow(window, request);
  } else {
    ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    ::SetForegroundWindow(window);
  }
  ::UpdateWindow(window);
  while (!terminated_) {
    Application->Guarded([this] {
      MSG message;
      const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
      if (got == 0 || got == -1) {  // WM_QUIT, or no queue left to read
        terminated_ = true;
        return;
      }
      ProcessMessage(message);
    });
  }
}

void TApplication::Impl::Terminate() {
  ::PostQuitMessage(0);
}

void TApplication::Impl::CancelPointerCapture() {
  if (HWND captured = ::GetCapture())
    ::SendMessageW(captured, WM_CANCELMODE, 0, 0);
}

// ---- The message loop's dialog keys -----------------------------------------------------------

void ProcessMessage(MSG& message) {
  if (TForm* form = FormOfWindow(::GetAncestor(message.hwnd, GA_ROOT))) {
    // The wheel goes to the component under the pointer, as on Qt (the system may give it to
    // the focused one): a box scrolls itself, anything else scrolls the form.
    if (message.message == WM_MOUSEWHEEL) {
      POINT at = message.pt;
      HWND formWindow = form->Native().window;
      ::ScreenToClient(formWindow, &at);
      HWND under = ::ChildWindowFromPointEx(formWindow, at, CWP_SKIPINVISIBLE);
      message.hwnd = under != nullptr ? under : formWindow;
    }
    if (message.message == WM_KEYDOWN) {
      // No cancel button: Escape does nothing (a multi-line EDIT would close its parent).
      if (message.wParam == VK_ESCAPE)
        return;
      // Enter clicks the focused button only without Shift and Ctrl (Alt makes it a system key).
      const bool modified = (::GetKeyState(VK_SHIFT) | ::GetKeyState(VK_CONTROL)) < 0;
      if (message.wParam == VK_RETURN && modified && ButtonOf(*form, ::GetFocus()))
        return;
    }
    if (::IsDialogMessageW(form->Native().window, &message))
      return;
  }
  ::TranslateMessage(&message);
  ::DispatchMessageW(&message);
}

bool ProcessPendingMessages() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT)
      return false;
    GuardedCall([&] {
      ProcessMessage(message);
      return LRESULT{0};
    });
  }
  return true;
}

}  // namespace tf
