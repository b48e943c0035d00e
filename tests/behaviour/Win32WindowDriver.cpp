// The behaviour table's driver on the Win32 backend: Form1 in this process with the system's
// real controls (Wine in CI), real input through the system's input queue (SendInput) fed
// through the event loop's own message handling, pastes through the system clipboard, and the
// failure box found among the thread's windows while its modal loop runs, read and closed with
// its OK button.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "platform/window/win32/WideText.h"
#include "platform/window/win32/Win32Backend.h"
#include "tests/behaviour/WindowDriver.h"
#include "tests/support/Win32Windows.h"

namespace tf::test {
namespace {

using namespace std::chrono_literals;

// A step is over once the queue has stayed empty this long: SendInput queues its input at once,
// and what the input sets off follows within a few turns; the margin is for a loaded machine.
constexpr int kQuietTurns = 5;
constexpr auto kQuietTurn = 8ms;

INPUT CharacterInput(wchar_t character, bool release) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wScan = character;
  input.ki.dwFlags = KEYEVENTF_UNICODE | (release ? KEYEVENTF_KEYUP : 0u);
  return input;
}

// One stroke of `key` with the modifiers held.
void Stroke(WORD key, unsigned modifiers, bool extended = false) {
  constexpr std::array<std::pair<unsigned, WORD>, 3> kModifierKeys{
      {{kShift, VK_SHIFT}, {kControl, VK_CONTROL}, {kAlt, VK_MENU}}};
  std::vector<INPUT> inputs;
  for (const auto& [modifier, held] : kModifierKeys) {
    if ((modifiers & modifier) != 0)
      inputs.push_back(KeyInput(held, false));
  }
  inputs.push_back(KeyInput(key, false, extended));
  inputs.push_back(KeyInput(key, true, extended));
  for (auto held = kModifierKeys.rbegin(); held != kModifierKeys.rend(); ++held) {
    if ((modifiers & held->first) != 0)
      inputs.push_back(KeyInput(held->second, true));
  }
  SendInputs(inputs);
}

// The bytes as another program's copy puts plain text on the clipboard: as UTF-16, each byte
// that is no part of valid UTF-8 replaced by the system's converter.
bool PlainTextOnClipboard(std::string_view bytes, HWND owner) {
  const int length =
      ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  HGLOBAL memory =
      ::GlobalAlloc(GMEM_MOVEABLE, (static_cast<std::size_t>(length) + 1) * sizeof(wchar_t));
  if (memory == nullptr)
    return false;
  auto* text = static_cast<wchar_t*>(::GlobalLock(memory));
  ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text, length);
  text[length] = L'\0';
  ::GlobalUnlock(memory);
  if (::OpenClipboard(owner) == FALSE) {
    ::GlobalFree(memory);
    return false;
  }
  ::EmptyClipboard();
  const bool put = ::SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  ::CloseClipboard();
  if (!put)
    ::GlobalFree(memory);
  return put;
}

WORD VirtualKey(Key key) {
  switch (key) {
    case Key::Enter:
    case Key::KeypadEnter:
      return VK_RETURN;
    case Key::Tab:
      return VK_TAB;
    case Key::Left:
      return VK_LEFT;
    case Key::Right:
      return VK_RIGHT;
    case Key::Up:
      return VK_UP;
    case Key::Down:
      return VK_DOWN;
    case Key::Space:
      return VK_SPACE;
    case Key::Escape:
      return VK_ESCAPE;
    case Key::Insert:
      return VK_INSERT;
    case Key::Backspace:
      return VK_BACK;
    case Key::Delete:
      return VK_DELETE;
    case Key::A:
      return 'A';
    case Key::C:
      return 'C';
    case Key::J:
      return 'J';
    case Key::M:
      return 'M';
    case Key::V:
      return 'V';
    case Key::Z:
      return 'Z';
    case Key::One:
      return '1';
  }
  return 0;
}

// The keypad's Enter and the keys of the arrow block and the block above it are the keyboard's
// extended keys.
bool IsExtended(Key key) {
  return key == Key::KeypadEnter || key == Key::Left || key == Key::Right || key == Key::Up ||
         key == Key::Down || key == Key::Insert || key == Key::Delete;
}

class Win32WindowDriver final : public WindowDriver {
 public:
  Win32WindowDriver() {
    current_ = this;
    timer_ = ::SetTimer(nullptr, 0, 10, &Win32WindowDriver::Tick);
  }
  ~Win32WindowDriver() override {
    ::KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  Win32WindowDriver(const Win32WindowDriver&) = delete;
  Win32WindowDriver& operator=(const Win32WindowDriver&) = delete;

  Backend Which() const override { return Backend::Win32; }

 private:
  void ShowActive(TForm1& form) override {
    HWND window = form.Native().window;
    ::ShowWindow(window, SW_SHOWNORMAL);
    ::SetForegroundWindow(window);
    ::SetActiveWindow(window);
  }

  void TypeCharacters(std::string_view utf8) override {
    for (const wchar_t c : win32::WideFromUtf8(utf8)) {
      SendInputs({CharacterInput(c, false), CharacterInput(c, true)});
      Settle();
    }
  }

  // The system's input methods hand a committed text to the window that has the focus as
  // WM_IME_CHAR, a character at a time.
  void CommitText(std::string_view utf8) override {
    HWND focus = ::GetFocus();
    for (const wchar_t c : win32::WideFromUtf8(utf8))
      ::PostMessageW(focus, WM_IME_CHAR, c, 1);
  }

  void PressKey(Key key, unsigned modifiers) override {
    Stroke(VirtualKey(key), modifiers, IsExtended(key));
  }

  void PutOnClipboard(std::string_view bytes) override {
    if (!PlainTextOnClipboard(bytes, Form()->Native().window)) {
      ADD_FAILURE() << "cannot put the paste on the clipboard";
    }
  }

  void ClickAtTheMiddleOf(TControl& control) override { ClickAt(control.Native().Window()); }

  bool InView(TControl& control) const override {
    HWND form = Form()->Native().window;
    RECT client{};
    ::GetClientRect(form, &client);
    ::MapWindowPoints(form, nullptr, reinterpret_cast<POINT*>(&client), 2);
    RECT at{};
    ::GetWindowRect(control.Native().Window(), &at);
    RECT shown{};
    return ::IntersectRect(&shown, &client, &at) != FALSE;
  }

  void WheelAtTheMiddleOf(TControl& control, int notches) override {
    MovePointerTo(control.Native().Window());
    INPUT wheel{};
    wheel.type = INPUT_MOUSE;
    wheel.mi.mouseData = static_cast<DWORD>(notches * WHEEL_DELTA);
    wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
    SendInputs({wheel});
  }

  // Handles what is in the queue until it has stayed empty for a while: input that SendInput
  // queued, and the messages it leads to, arrive over a few turns.
  void Settle() override {
    const auto giveUp = std::chrono::steady_clock::now() + 5s;
    int quietTurns = 0;
    while (quietTurns < kQuietTurns && std::chrono::steady_clock::now() < giveUp) {
      // The box watcher's timer ticks all the time; it is no sign of work still to come.
      if (::GetQueueStatus(QS_ALLINPUT & ~UINT{QS_TIMER}) != 0) {
        ProcessPendingMessages();
        quietTurns = 0;
      } else {
        ++quietTurns;
        std::this_thread::sleep_for(kQuietTurn);
      }
    }
  }

  // The secondary button at the middle of the control: the control opens its menu, whose modal
  // loop the timer's tick reads and ends.
  void OpenContextMenuAt(TControl& control) override {
    const INPUT move = PointerTo(control.Native().Window());
    INPUT down = move;
    down.mi.dwFlags = MOUSEEVENTF_RIGHTDOWN | MOUSEEVENTF_ABSOLUTE;
    INPUT up = move;
    up.mi.dwFlags = MOUSEEVENTF_RIGHTUP | MOUSEEVENTF_ABSOLUTE;
    const std::size_t menusBefore = Menus().size();
    SendInputs({move, down, up});
    const auto giveUp = std::chrono::steady_clock::now() + 5s;
    while (Menus().size() == menusBefore && std::chrono::steady_clock::now() < giveUp) {
      ProcessPendingMessages();
      std::this_thread::sleep_for(kQuietTurn);
    }
    if (Menus().size() == menusBefore)
      ADD_FAILURE() << "no context menu opened";
  }

  static BOOL CALLBACK FindMenu(HWND window, LPARAM found) {
    if (ClassOf(window) == L"#32768" && ::IsWindowVisible(window)) {
      *reinterpret_cast<HWND*>(found) = window;
      return FALSE;
    }
    return TRUE;
  }
  // The menu's entries by position, separators left out, and ends the menu's loop.
  void ReadAndEndMenu(HWND window) {
    auto* menu = reinterpret_cast<HMENU>(::SendMessageW(window, MN_GETHMENU, 0, 0));
    std::vector<std::pair<std::string, bool>> entries;
    const int count = menu != nullptr ? ::GetMenuItemCount(menu) : 0;
    for (int at = 0; at < count; ++at) {
      const UINT state = ::GetMenuState(menu, static_cast<UINT>(at), MF_BYPOSITION);
      if ((state & MF_SEPARATOR) != 0)
        continue;
      std::array<wchar_t, 128> text{};
      ::GetMenuStringW(menu, static_cast<UINT>(at), text.data(), static_cast<int>(text.size()),
                       MF_BYPOSITION);
      entries.emplace_back(win32::Utf8FromWide(text.data()),
                           (state & (MF_GRAYED | MF_DISABLED)) == 0);
    }
    SeeMenu(entries);
    ::EndMenu();
  }

  static BOOL CALLBACK FindBox(HWND window, LPARAM found) {
    if (ClassOf(window) == L"#32770" && ::IsWindowVisible(window)) {
      *reinterpret_cast<HWND*>(found) = window;
      return FALSE;
    }
    return TRUE;
  }
  static BOOL CALLBACK ReadText(HWND child, LPARAM text) {
    if (ClassOf(child) == L"Static" &&
        (::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) {
      if (const std::wstring shown = TextOf(child); !shown.empty())
        *reinterpret_cast<std::wstring*>(text) = shown;
    }
    return TRUE;
  }
  // A thread timer ticks inside the failure display's modal loop too: it finds the box, reads
  // it and presses OK. When no box is shown it finds none.
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    Win32WindowDriver* self = current_;
    if (self == nullptr || self->Form() == nullptr)
      return;
    HWND menu = nullptr;
    if (::EnumThreadWindows(::GetCurrentThreadId(), &Win32WindowDriver::FindMenu,
                            reinterpret_cast<LPARAM>(&menu)) == FALSE &&
        menu != nullptr) {
      self->ReadAndEndMenu(menu);
      return;
    }
    HWND box = nullptr;
    if (::EnumThreadWindows(::GetCurrentThreadId(), &Win32WindowDriver::FindBox,
                            reinterpret_cast<LPARAM>(&box)) != FALSE ||
        box == nullptr)
      return;
    std::wstring text;
    ::EnumChildWindows(box, &Win32WindowDriver::ReadText, reinterpret_cast<LPARAM>(&text));
    self->SeeBox(win32::Utf8FromWide(text), win32::Utf8FromWide(TextOf(box)));
    if (HWND ok = ::GetDlgItem(box, IDOK))
      ::SendMessageW(ok, BM_CLICK, 0, 0);
    else
      ::EndDialog(box, IDOK);
  }

  static inline Win32WindowDriver* current_ = nullptr;
  UINT_PTR timer_ = 0;
};

}  // namespace

std::unique_ptr<WindowDriver> MakeWindowDriver() {
  return std::make_unique<Win32WindowDriver>();
}

}  // namespace tf::test
