// What the Windows window tests share to watch and drive windows: a window's text and class,
// real input through the system's input queue (key strokes, a click at a window's middle), and,
// under Wine with a window manager, the X window behind a window and host commands that ask or
// drive the window manager. Header-only, for the Windows build's tests.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tf::test {

// The window's text; WM_GETTEXT also reaches into another process, whose text the system copies.
inline std::wstring TextOf(HWND window) {
  const auto length = ::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const auto copied = ::SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                                     reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(copied));
  return text;
}

inline std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  return name;
}

inline void SendInputs(std::vector<INPUT> inputs) {
  ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// A press or release of the virtual key `key`; the arrow keys and the keypad's Enter are the
// keyboard's extended keys.
inline INPUT KeyInput(WORD key, bool release, bool extended = false) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = (release ? KEYEVENTF_KEYUP : 0u) | (extended ? KEYEVENTF_EXTENDEDKEY : 0u);
  return input;
}

// The pointer moved to the middle of `window`; the input that does it.
inline INPUT PointerTo(HWND window) {
  RECT at{};
  ::GetWindowRect(window, &at);
  const int x = (at.left + at.right) / 2;
  const int y = (at.top + at.bottom) / 2;
  const auto normalized = [](int value, int extent) {
    return static_cast<LONG>((value * 65535 + extent / 2) / (extent - 1));
  };
  INPUT move{};
  move.type = INPUT_MOUSE;
  move.mi.dx = normalized(x, ::GetSystemMetrics(SM_CXSCREEN));
  move.mi.dy = normalized(y, ::GetSystemMetrics(SM_CYSCREEN));
  move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  return move;
}

inline void MovePointerTo(HWND window) {
  SendInputs({PointerTo(window)});
}

// A left click at the middle of `window`, with the pointer moved there first.
inline void ClickAt(HWND window) {
  const INPUT move = PointerTo(window);
  INPUT down = move;
  down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
  INPUT up = move;
  up.mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
  SendInputs({move, down, up});
}

// ---- under Wine with a window manager (tests/win32/under-a-window-manager.sh) ---------------

// The X window that Wine shows `window` in, or 0 (not under Wine, or not shown yet).
inline std::uintptr_t XWindowOf(HWND window) {
  return reinterpret_cast<std::uintptr_t>(::GetPropW(window, L"__wine_x11_whole_window"));
}

// Runs `command` (no double quotes in it) with the host's /bin/sh, as Wine starts a host
// program, and gives what it wrote on standard output once it has ended, or nullopt when no
// host folder is given (TF_HOST_FOLDER) or it does not end within the bound. Wine gives no
// handle to wait for such a program, so its output is written to a file of the host folder and
// renamed once complete.
inline std::optional<std::string> RunOnTheHost(const std::string& command) {
  const char* folder = std::getenv("TF_HOST_FOLDER");
  if (folder == nullptr)
    return std::nullopt;
  static int runs = 0;
  const std::string answer = std::string(folder) + "/answer-" + std::to_string(++runs);
  std::wstring line = L"/bin/sh -c \"" + std::wstring(command.begin(), command.end()) + L" >" +
                      std::wstring(answer.begin(), answer.end()) + L".part; mv " +
                      std::wstring(answer.begin(), answer.end()) + L".part " +
                      std::wstring(answer.begin(), answer.end()) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &process) == FALSE)
    return std::nullopt;
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  std::string dosPath = "Z:" + answer;
  for (char& c : dosPath) {
    if (c == '/')
      c = '\\';
  }
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < giveUp) {
    std::ifstream in(dosPath, std::ios::binary);
    if (in)
      return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

// The window manager's state of the X window behind `window` (ICCCM's WM_STATE, as xprop
// reads it): "Normal", "Iconic", or empty when it cannot be read.
inline std::string WindowManagerState(HWND window) {
  const std::optional<std::string> answer =
      RunOnTheHost("xprop -id " + std::to_string(XWindowOf(window)) + " WM_STATE");
  if (!answer)
    return {};
  for (const char* state : {"Normal", "Iconic"}) {
    if (answer->find(std::string("window state: ") + state) != std::string::npos)
      return state;
  }
  return {};
}

}  // namespace tf::test
