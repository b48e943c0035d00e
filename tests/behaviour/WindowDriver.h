// The one driver interface the behaviour table is played through: a fresh Form1 on one window
// backend, each step as real input events, and what the failure box showed. The steps and the
// form's life are played here once; QtWindowDriver.cpp and Win32WindowDriver.cpp give only the
// input and the box watching of their backend, and the test links exactly one of them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/behaviour/Scenario.h"
#include "ui/Unit1.h"

namespace tf::test {

// One failure box, read while it was shown and then closed with OK.
struct BoxSeen {
  std::string text;                // as the user reads it (markup drawn as markup is read so)
  std::string caption;             // UTF-8
  std::vector<std::string> memo2;  // Memo2's display lines at that moment
};

class WindowDriver {
 public:
  virtual ~WindowDriver() = default;

  virtual Backend Which() const = 0;
  // A new Form1 laid out for `pixelsPerInch`, shown and active as at the program's start; any
  // earlier one is destroyed first.
  TForm1& Start(int pixelsPerInch);
  // Plays one step and returns once its effects (a whole run and its failure box among them)
  // are over.
  void Play(const Step& step);
  // The boxes shown since Start, in order.
  const std::vector<BoxSeen>& Boxes() const { return boxes_; }
  // The context menus opened since Start, in order: the entries of each that can be chosen.
  const std::vector<std::vector<std::string>>& Menus() const { return menus_; }
  // Destroys the form.
  void Stop();
  // Whether some of `control` lies in the part of the form's client that the window shows.
  virtual bool InView(TControl& control) const = 0;

 protected:
  TForm1* Form() const { return form_.get(); }

 public:
  TControl& ControlOf(Component component) const;

 protected:
  // For the backend's box watcher: a box it found shown, before it closes it with OK.
  void SeeBox(std::string text, std::string caption);
  // For the backend's menu reader: an entry as the menu gives it ("&" before the mnemonic, a tab
  // before the shortcut), kept as the user reads it when it can be chosen.
  void SeeMenu(const std::vector<std::pair<std::string, bool>>& entries);

 private:
  virtual void ShowActive(TForm1& form) = 0;
  // Characters typed as key strokes into the focused control; no line breaks.
  virtual void TypeCharacters(std::string_view utf8) = 0;
  // Text an input method commits to the focused control.
  virtual void CommitText(std::string_view utf8) = 0;
  virtual void PressKey(Key key, unsigned modifiers) = 0;
  // Puts the bytes on the clipboard as the system's plain text, as another program's copy does.
  virtual void PutOnClipboard(std::string_view bytes) = 0;
  virtual void ClickAtTheMiddleOf(TControl& control) = 0;
  virtual void WheelAtTheMiddleOf(TControl& control, int notches) = 0;
  // Opens the control's context menu as the secondary button does, reads it through SeeMenu and
  // closes it.
  virtual void OpenContextMenuAt(TControl& control) = 0;
  // Handles the events that input and the work it set off are still to deliver.
  virtual void Settle() = 0;

  std::unique_ptr<TForm1> form_;
  std::vector<BoxSeen> boxes_;
  std::vector<std::vector<std::string>> menus_;
};

// The backend this test program is built for.
std::unique_ptr<WindowDriver> MakeWindowDriver();

// The display lines of `memo` as the command sees them (TMemoLines' count and fetch).
std::vector<std::string> DisplayLines(TMemo& memo);

}  // namespace tf::test
