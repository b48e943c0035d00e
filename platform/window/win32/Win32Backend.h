// The Win32 backend's side of the window layer: what stands behind the Impl classes of
// window/*.h (system windows and controls), the guard every window procedure runs in, the
// message loop's dialog-key handling, and the seams the window tests use. Only the backend and
// the Win32 window tests include it.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/Forms.h"
#include "platform/window/StdCtrls.h"

namespace tf {

class TControl::Impl {
 public:
  explicit Impl(HWND window) : window_(window) {}
  HWND Window() const noexcept { return window_; }

 private:
  HWND window_;
};

// The display lines of a multi-line EDIT control, which keeps its own word-wrapped rows:
// EM_GETLINECOUNT and EM_GETLINE count and fetch them.
class TMemoLines::Impl {
 public:
  explicit Impl(HWND edit) : edit_(edit) {}

  std::int64_t Count();
  std::string_view Line(std::int64_t index);
  void Clear();
  void Append(std::string_view text);
  void BeginUpdate() { ++updateDepth_; }
  void EndUpdate();

 private:
  void InsertPendingAppends();

  HWND edit_;
  int updateDepth_ = 0;
  std::wstring pendingAppends_;
  std::string lineUtf8_;
};

class TForm::Impl {
 public:
  Impl() = default;
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  HWND window = nullptr;
  // Owned by the form; released with the window.
  std::vector<HFONT> fonts;
  // In creation order.
  std::vector<std::unique_ptr<TComponent>> components;
  // The control that had the focus when the form was last deactivated.
  HWND lastFocus = nullptr;
  // Scroll offset of the client, in pixels, and the extent of the components.
  POINT scroll{0, 0};
  SIZE extent{0, 0};
  std::function<void()> onClosed;

  TButton* ButtonOf(HWND control) const;
};

// Runs a window procedure's work inside the application's guard, so that no C++ exception
// unwinds through a system callback; `fallback` is the result after a caught error.
LRESULT GuardedCall(const std::function<LRESULT()>& work, LRESULT fallback = 0) noexcept;

// The form whose top-level window is `window`, or nullptr.
TForm* FormOfWindow(HWND window);

// One turn of the event loop for a message already taken from the queue: the dialog keys
// (Tab, Shift+Tab, Enter on the focused button, Escape doing nothing), then translation and
// dispatch. Tests feed posted messages through it.
void ProcessMessage(MSG& message);
// Processes every message now in the thread's queue (for tests); false when it met WM_QUIT.
bool ProcessPendingMessages();

// The hidden top-level window of the application object, owner of the failure display.
HWND ApplicationWindow();

// The screen density the next form is created for, in pixels per inch: the screen's own, or
// the one a test sets so that the scaling rule can be tested on any screen.
int ScreenPixelsPerInch();
void SetScreenPixelsPerInchForTesting(std::optional<int> pixelsPerInch);

// The show request the main window is first shown with: from the process's start-up
// information, or the one a test sets.
int StartupShowRequest();
void SetStartupShowRequestForTesting(std::optional<int> showRequest);

}  // namespace tf
