// The shared fixture of the Win32 window tests and the watcher of the failure display.
#include "tests/win32/ShownForm.h"

#include <utility>

#include "platform/window/win32/WideText.h"
#include "tests/support/Win32Windows.h"

namespace tf::test {

// A click that fails opens a modal message box, which would hold the test until someone closed it.
// An ErrorBoxWatcher therefore sets a thread timer before the click or key press. The box's own
// message loop dispatches that timer to Tick, which records what the box shows and then closes it,
// so the blocked call returns. The fixture creates and activates a form for each test and wraps
// each input in a watcher of its own.
std::array<LONG, 4> PlaceAndOuterSize(HWND window) {
  RECT outer{};
  ::GetWindowRect(window, &outer);
  return {outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top};
}

ErrorBoxWatcher::ErrorBoxWatcher(HWND form, HWND memo2, std::function<void()> whileShown)
    : form_(form), memo2_(memo2), whileShown_(std::move(whileShown)) {
  // A timer callback gets no user pointer, so Tick finds its watcher here; two watchers must not
  // overlap.
  current_ = this;
  timer_ = ::SetTimer(nullptr, 0, 10, &ErrorBoxWatcher::Tick);
}

ErrorBoxWatcher::~ErrorBoxWatcher() {
  ::KillTimer(nullptr, timer_);
  current_ = nullptr;
}

BOOL CALLBACK ErrorBoxWatcher::FindBox(HWND window, LPARAM found) {
  if (ClassOf(window) == L"#32770" && ::IsWindowVisible(window)) {
    *reinterpret_cast<HWND*>(found) = window;
    // FALSE ends the enumeration and makes EnumThreadWindows return FALSE too, which Tick reads as
    // "found".
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK ErrorBoxWatcher::ReadChild(HWND child, LPARAM seen) {
  auto& box = *reinterpret_cast<ErrorBoxSeen*>(seen);
  if (ClassOf(child) != L"Static")
    return TRUE;
  // The icon is a Static control as well, so the style separates it from the message text.
  if ((::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
    box.errorIcon = reinterpret_cast<HICON>(Send(child, STM_GETICON)) ==
                    ::LoadIconW(nullptr, MAKEINTRESOURCEW(32513));  // IDI_ERROR
  } else if (const std::wstring text = TextOf(child); !text.empty()) {
    box.text = text;
  }
  return TRUE;
}

void CALLBACK ErrorBoxWatcher::Tick(HWND, UINT, UINT_PTR, DWORD) {
  ErrorBoxWatcher* self = current_;
  HWND box = nullptr;
  if (self == nullptr ||
      ::EnumThreadWindows(::GetCurrentThreadId(), &ErrorBoxWatcher::FindBox,
                          reinterpret_cast<LPARAM>(&box)) != FALSE ||
      box == nullptr)
    return;
  ErrorBoxSeen& seen = self->seen_;
  seen.shown = true;
  seen.caption = TextOf(box);
  seen.owner = ::GetWindow(box, GW_OWNER);
  // Read before the box closes, since closing it enables the form again.
  seen.formEnabled = ::IsWindowEnabled(self->form_) != FALSE;
  seen.memo2 = TextOf(self->memo2_);
  ::EnumChildWindows(box, &ErrorBoxWatcher::ReadChild, reinterpret_cast<LPARAM>(&seen));
  // Emptied before it is called, so a tick that arrives during the call cannot run it twice.
  if (self->whileShown_)
    std::exchange(self->whileShown_, nullptr)();
  if (HWND ok = ::GetDlgItem(box, IDOK))
    Send(ok, BM_CLICK);
  else
    ::EndDialog(box, IDOK);
}

void Win32WindowTest::SetUp() {
  form_ = std::make_unique<TForm1>();
  window_ = form_->Native().window;
  ::ShowWindow(window_, SW_SHOWNORMAL);
  ::SetForegroundWindow(window_);
  ::SetActiveWindow(window_);
  ProcessPendingMessages();
}

HWND Win32WindowTest::Named(const char* name) const {
  return WindowOf(*dynamic_cast<TControl*>(form_->FindComponent(name)));
}

void Win32WindowTest::SetMemo1(std::string_view text) const {
  Send(Memo1(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(win32::WideFromUtf8(text).c_str()));
}

ErrorBoxSeen Win32WindowTest::Click(std::function<void()> whileShown) const {
  ErrorBoxWatcher watcher(window_, Memo2(), std::move(whileShown));
  Send(Button1(), BM_CLICK);
  ProcessPendingMessages();
  return watcher.Seen();
}

ErrorBoxSeen Win32WindowTest::PressKey(WPARAM key) const {
  ErrorBoxWatcher watcher(window_, Memo2());
  // Posted, not sent, so the key passes through the message loop; 0xC0000001 means repeat count 1,
  // previously down, now released.
  HWND focus = ::GetFocus();
  ::PostMessageW(focus, WM_KEYDOWN, key, 1);
  ::PostMessageW(focus, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
  ProcessPendingMessages();
  return watcher.Seen();
}

}  // namespace tf::test
