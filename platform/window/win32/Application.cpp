// Win32 side of the application object: the hidden top-level window whose text is the title,
// the icon "MAINICON", the forms it owns, the event loop with its guard, the failure display
// (the system message box, owned by the hidden window) and the end when the main form closes.
#include "platform/window/Application.h"

#include <cassert>
#include <exception>
#include <utility>
#include <vector>

#include "platform/window/Rules.h"
#include "platform/window/win32/WideText.h"
#include "platform/window/win32/Win32Backend.h"

namespace tf {

TApplication* Application = nullptr;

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

// The program file's path as the system reports it in its 8-bit character set, with room for
// 255 characters.
std::string ProgramPath() {
  char path[256] = {};
  const DWORD length = ::GetModuleFileNameA(nullptr, path, static_cast<DWORD>(sizeof path));
  return win32::Utf8FromAnsi(std::string_view(path, length));
}

BOOL CALLBACK CollectEnabledWindow(HWND window, LPARAM windows) noexcept {
  if (window != ApplicationWindow() && ::IsWindowVisible(window) && ::IsWindowEnabled(window))
    reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
  return TRUE;
}

}  // namespace

class TApplication::Impl {
 public:
  HWND window = nullptr;
  std::string title;
  // The first one is the main window.
  std::vector<std::unique_ptr<TForm>> forms;
  bool terminated = false;
};

HWND ApplicationWindow() {
  return g_applicationWindow;
}

TApplication::TApplication(int& /*argc*/, char** /*argv*/) : impl_(std::make_unique<Impl>()) {
  assert(Application == nullptr && "one application object per process");
  Application = this;
  const HINSTANCE program = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = ApplicationProcedure;
  windowClass.hInstance = program;
  windowClass.hIcon = ProgramIcon(program);
  windowClass.lpszClassName = kApplicationClass;
  ::RegisterClassExW(&windowClass);  // fails harmlessly when a former application registered it

  impl_->title = TitleFromProgramPath(ProgramPath(), '\\');
  // Never shown: it owns the failure display and carries the title.
  impl_->window =
      ::CreateWindowExW(0, kApplicationClass, win32::WideFromUtf8(impl_->title).c_str(),
                        WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0,
                        0, 0, nullptr, nullptr, program, nullptr);
  g_applicationWindow = impl_->window;
}

TApplication::~TApplication() {
  impl_->forms.clear();
  if (impl_->window != nullptr)
    ::DestroyWindow(impl_->window);
  g_applicationWindow = nullptr;
  Application = nullptr;
}

void TApplication::Initialize() {
  if (OnInitialize)
    OnInitialize();
}

void TApplication::AddForm(std::unique_ptr<TForm> form) {
  if (impl_->forms.empty())
    form->Native().onClosed = [this] { Terminate(); };
  impl_->forms.push_back(std::move(form));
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

void TApplication::Run() {
  TForm* main = MainForm();
  if (main == nullptr)
    return;
  impl_->terminated = false;
  // Maximized, or minimized without activation; any other request shows the designed state.
  const int request = StartupShowRequest();
  const int show =
      request == SW_SHOWMAXIMIZED || request == SW_SHOWMINNOACTIVE ? request : SW_SHOWNORMAL;
  ::ShowWindow(main->Native().window, show);
  ::UpdateWindow(main->Native().window);
  while (!impl_->terminated) {
    Guarded([this] {
      MSG message;
      const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
      if (got == 0 || got == -1) {  // WM_QUIT, or no queue left to read
        impl_->terminated = true;
        return;
      }
      ProcessMessage(message);
    });
  }
}

void TApplication::Terminate() {
  ::PostQuitMessage(0);
}

const std::string& TApplication::Title() const noexcept {
  return impl_->title;
}

TForm* TApplication::MainForm() const noexcept {
  return impl_->forms.empty() ? nullptr : impl_->forms.front().get();
}

void TApplication::HandleCurrentException() noexcept {
  const std::string message = CurrentExceptionMessage();
  // No press or drag stays in progress behind the box.
  if (HWND captured = ::GetCapture())
    ::SendMessageW(captured, WM_CANCELMODE, 0, 0);
  try {
    ShowException(message);
  } catch (...) {
    // Showing needs memory for the texts; without it, the failure cannot even be shown.
    std::terminate();
  }
}

void TApplication::ShowException(std::string_view message) {
  const std::wstring text = win32::WideFromUtf8(WithFinalPeriod(message));
  // The caption is read back from the hidden window, with room for 255 characters.
  wchar_t caption[256] = {};
  ::GetWindowTextW(impl_->window, caption, 256);

  HWND active = ::GetActiveWindow();
  HWND focus = ::GetFocus();
  // The box comes up on the monitor of the window that was active: it is centred on its owner.
  if (active != nullptr) {
    RECT at{};
    ::GetWindowRect(active, &at);
    ::SetWindowPos(impl_->window, nullptr, (at.left + at.right) / 2, (at.top + at.bottom) / 2, 0, 0,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
  }
  std::vector<HWND> disabled;
  ::EnumThreadWindows(::GetCurrentThreadId(), CollectEnabledWindow,
                      reinterpret_cast<LPARAM>(&disabled));
  for (HWND window : disabled)
    ::EnableWindow(window, FALSE);

  ::MessageBoxW(impl_->window, text.c_str(), caption, MB_OK | MB_ICONERROR);

  for (HWND window : disabled)
    ::EnableWindow(window, TRUE);
  if (active != nullptr && ::IsWindow(active))
    ::SetActiveWindow(active);
  if (focus != nullptr && ::IsWindow(focus))
    ::SetFocus(focus);
}

LRESULT GuardedCall(const std::function<LRESULT()>& work, LRESULT fallback) noexcept {
  LRESULT result = fallback;
  if (Application == nullptr) {
    // Windows of the layer exist only while the application object does.
    try {
      return work();
    } catch (...) {
      std::terminate();
    }
  }
  Application->Guarded([&] { result = work(); });
  return result;
}

}  // namespace tf
