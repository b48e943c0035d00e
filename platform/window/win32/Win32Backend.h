// The Win32 backend's side of the window layer: what stands behind the Impl classes of
// platform/window/*.h (system windows and controls), the guard every window procedure runs in, the
// message loop's dialog-key handling, and the seams the window tests use. Only the backend and
// the Win32 window tests include it.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/window/Application.h"
#include "platform/window/Density.h"
#include "platform/window/DisplayLines.h"
#include "platform/window/FormDescription.h"
#include "platform/window/Forms.h"
#include "platform/window/StdCtrls.h"

namespace tf {

class TControl::Impl {
 public:
  explicit Impl(HWND window) : window_(window) {}
  HWND Window() const noexcept { return window_; }
  // The click arrives as BN_CLICKED in the form's window procedure, inside its guard, which
  // finds the button by its window (ButtonOf); nothing to connect.
  void DeliverClicksTo(TButton& /*button*/) {}

 private:
  HWND window_;
};

// The display lines of a multi-line EDIT control, which keeps its own word-wrapped rows. Count
// takes one snapshot of the text (WM_GETTEXT) and finds its rows; the fetches of the same
// command answer from it. A system's control may find a row by walking its rows from the first,
// so the control is asked for its row breaks only inside lines that might wrap.
class TMemoLines::Impl {
 public:
  explicit Impl(TControl::Impl& box) : edit_(box.Window()) {}

  std::int64_t Count();
  std::string_view Line(std::int64_t index);
  void Clear();
  // Inserts `lines` (UTF-8, each ended by "\n") at the end, in one edit outside the undo
  // history.
  void InsertAtEnd(std::string_view lines);

 private:
  void TakeSnapshot();
  bool AddRowsOfLine(std::wstring_view text, std::size_t start, std::size_t next);
  void AddEveryRowFromTheControl(std::wstring_view text);
  void AddRow(std::wstring_view text, std::size_t start, std::size_t length, bool continues);

  HWND edit_;
  DisplayLines rows_;
  std::size_t rowsWalked_ = 0;  // the control's rows taken, for the check of their count
  bool snapshot_ = false;       // rows_ holds the rows of the control's text
  std::size_t textLength_ = 0;  // the control's text length when the rows were found
};

// The steps of a form's construction that make windows; TForm runs them in this order.
class TForm::Impl {
 public:
  Impl() = default;
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  int TextHeightAt(const FontDescription& font, int pixels) const;
  void MakeWindow(TForm& form, const FormDescription& description, const DensityScale& density);
  std::unique_ptr<TControl::Impl> CreateControl(const ComponentDescription& component,
                                                const DensityScale& density);
  void SetBuddy(TControl& label, TControl& buddy);
  void SetTabOrder(const std::vector<TControl*>& order);
  void Finish(const FormDescription& description);

  HWND window = nullptr;
  // The window font and the components' own fonts; released with the window.
  HFONT windowFont = nullptr;
  std::vector<HFONT> fonts;
  // The control that had the focus when the form was last deactivated, and whether an
  // activation is giving it back now (which scrolls nothing).
  HWND lastFocus = nullptr;
  bool focusByActivation = false;
  // Scroll offset of the client, in pixels, and the extent of the components.
  POINT scroll{0, 0};
  SIZE extent{0, 0};
  // Minimised now, and the normal state's place (workspace coordinates) when it was minimised.
  bool minimised = false;
  RECT normalPlace{};

  // What closing the form's window runs (the main form's ends the application).
  void SetOnClosed(std::function<void()> action) { onClosed_ = std::move(action); }
  void Closed() const {
    if (onClosed_)
      onClosed_();
  }

 private:
  int nextControlId_ = 100;
  std::function<void()> onClosed_;
};

class TApplication::Impl {
 public:
  explicit Impl(TApplication& owner);
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  std::string ProgramTitle() const;
  void Run(TForm& main);
  void Terminate();
  void CancelPointerCapture();
  void ShowErrorBox(const std::string& caption, const std::string& text);

 private:
  // Never shown: it owns the failure display and carries the title.
  HWND window_ = nullptr;
  bool terminated_ = false;
};

// The button of `form` whose window is `control`, or nullptr.
TButton* ButtonOf(const TForm& form, HWND control);

// Subclasses a control just created so that its messages run inside the guard; a push button
// also gets the layer's keyboard rules (default only while focused, arrows move the focus), a
// text box the layer's paste.
enum class ControlRole { Label, TextBox, PushButton };
void SubclassControl(HWND control, ControlRole role);

// Runs a window procedure's work inside the application's guard, so that no C++ exception
// unwinds through a system callback; `fallback` is the result after a caught error.
template <typename Work>
LRESULT GuardedCall(Work&& work, LRESULT fallback = 0) noexcept {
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

// The form whose top-level window is `window`, or nullptr.
TForm* FormOfWindow(HWND window);

// Scrolls the form of `control` so that the control is in view, all of it where it fits: the
// focus never rests on a component that cannot be seen (as the Qt form's scroll area does).
void ScrollIntoView(HWND control);

// One turn of the event loop for a message already taken from the queue: the dialog keys
// (Tab, Shift+Tab, Enter on the focused button, Escape doing nothing), then translation and
// dispatch. Tests feed posted messages through it.
void ProcessMessage(MSG& message);
// Processes every message now in the thread's queue (for tests); false when it met WM_QUIT.
bool ProcessPendingMessages();

// The hidden top-level window of the application object, owner of the failure display.
HWND ApplicationWindow();

// The show request the main window is first shown with: from the process's start-up
// information, or the one a test sets.
int StartupShowRequest();
void SetStartupShowRequestForTesting(std::optional<int> showRequest);

}  // namespace tf
