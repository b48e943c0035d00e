// What the Win32 window tests share: a fresh Form1 per test, shown and active, driven through
// the system's own controls (texts go into Memo1 with WM_SETTEXT, Button1 is pressed with
// BM_CLICK), and the failure display watched as the system's dialog class "#32770", read and
// closed with its OK button. Every test program holds one application object
// (WindowTestMain.cpp) and runs in a temporary working folder, where each run writes File.dat.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/window/Application.h"
#include "platform/window/win32/Win32Backend.h"
#include "ui/Unit1.h"

namespace tf::test {

inline HWND WindowOf(const TControl& control) {
  return control.Native().Window();
}

inline LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return ::SendMessageW(window, message, wParam, lParam);
}

// The window's place and outer size: left, top, width, height.
std::array<LONG, 4> PlaceAndOuterSize(HWND window);
constexpr std::array<LONG, 4> kDesignedPlaceAndOuterSize{192, 125, 271, 273};

// What the test saw of one failure display.
struct ErrorBoxSeen {
  bool shown = false;
  std::wstring caption;
  std::wstring text;
  HWND owner = nullptr;
  bool errorIcon = false;
  bool formEnabled = true;
  std::wstring memo2;  // Memo2's text while the box was shown
};

// The failure display runs its own modal loop on this thread; a thread timer ticks inside that
// loop, finds the box among the thread's windows, records it and presses OK. When the command
// has not failed, no box exists and the timer never gets to run.
class ErrorBoxWatcher {
 public:
  // `whileShown` runs once the box is read, before OK is pressed.
  ErrorBoxWatcher(HWND form, HWND memo2, std::function<void()> whileShown = {});
  ~ErrorBoxWatcher();
  ErrorBoxWatcher(const ErrorBoxWatcher&) = delete;
  ErrorBoxWatcher& operator=(const ErrorBoxWatcher&) = delete;

  const ErrorBoxSeen& Seen() const { return seen_; }

 private:
  static BOOL CALLBACK FindBox(HWND window, LPARAM found);
  static BOOL CALLBACK ReadChild(HWND child, LPARAM seen);
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);

  static inline ErrorBoxWatcher* current_ = nullptr;
  HWND form_;
  HWND memo2_;
  std::function<void()> whileShown_;
  UINT_PTR timer_ = 0;
  ErrorBoxSeen seen_;
};

// A fresh Form1 per test, shown and active, in the process's temporary working folder.
class Win32WindowTest : public testing::Test {
 protected:
  void SetUp() override;

  HWND Memo1() const { return WindowOf(*form_->Memo1); }
  HWND Memo2() const { return WindowOf(*form_->Memo2); }
  HWND Button1() const { return WindowOf(*form_->Button1); }
  HWND Named(const char* name) const;

  void SetMemo1(std::string_view text) const;
  // Presses Button1 as a mouse click does; a failure display shown by the click is answered.
  ErrorBoxSeen Click(std::function<void()> whileShown = {}) const;
  // A key pressed on the focused control, through the event loop's handling of dialog keys.
  ErrorBoxSeen PressKey(WPARAM key) const;

  std::unique_ptr<TForm1> form_;
  HWND window_ = nullptr;
};

}  // namespace tf::test
