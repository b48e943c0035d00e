// What the Windows window tests share to watch and drive windows: a window's text and class,
// and real input through the system's input queue (key strokes, a click at a window's middle).
// Header-only, for the Windows build's tests.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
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

}  // namespace tf::test
