// The vocabulary of the window behaviour table: the input steps a user takes in Form1, the
// outcome a scenario expects, and the named backend differences a row may rely on. The table
// itself is in Scenarios.cpp; WindowDriver.h plays the steps on one backend.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/ScriptedFileServices.h"

namespace tf::test {

enum class Backend { Qt, Win32 };
std::string_view BackendName(Backend backend);

// The components a step or an outcome names.
enum class Component { None, Memo1, Memo2, Button1, Label1, Label2 };
std::string_view ComponentName(Component component);

enum class Key {
  Enter,
  KeypadEnter,
  Tab,
  Left,
  Right,
  Up,
  Down,
  Space,
  Escape,
  Insert,
  Backspace,
  Delete,
  A,
  C,
  J,
  M,
  V,
  Z,
  One
};
enum Modifier : unsigned { kNoModifier = 0, kShift = 1, kControl = 2, kAlt = 4 };

struct Step {
  enum class Action { Type, Compose, Press, Paste, Click, Wheel, ContextMenu } action;
  // Type: characters typed one by one; Compose: the text an input method commits at once;
  // Paste: UTF-8 bytes, maybe not valid.
  std::string text = {};
  Key key = Key::Enter;  // Press, and the key a Paste is made with
  unsigned modifiers = kNoModifier;
  Component target = Component::None;  // Click, Wheel, ContextMenu
  int notches = 0;                     // Wheel: away from the user (up) when positive
};

// Characters typed as key strokes into the focused component; "\n" is the Enter key.
Step Type(std::string_view text);
// Text an input method commits into the focused component in one piece.
Step Compose(std::string_view text);
Step Press(Key key, unsigned modifiers = kNoModifier);
// The bytes offered by another program's copy as plain text, pasted with Ctrl+V, or with the
// key given (Shift+Insert).
Step Paste(std::string_view bytes, Key key = Key::V, unsigned modifiers = kControl);
// A left click at the middle of the component.
Step Click(Component component);
// The mouse wheel turned by `notches` with the pointer at the middle of the component.
Step Wheel(Component component, int notches);
// The component's context menu opened with the secondary button at its middle, its entries read
// and the menu closed without a choice.
Step ContextMenu(Component component);

// Rows of the backend-difference table in docs/architecture.md that a scenario may rely on.
// A scenario that names none must come out the same on both backends.
enum class Difference {
  // Each system draws "MS Sans Serif" with a font of its own, so a line wider than a box wraps
  // at other places: such rows expect wrapped lines by what they hold, not by where they break.
  Font,
  // The Windows clipboard's text ends at its first NUL, so a paste carries nothing after it.
  ClipboardText,
  // Undo in a text box is each toolkit's own: Qt's history undoes the last typing, the EDIT
  // control's one level all that was typed since the last other edit.
  Undo,
};
std::string_view DifferenceName(Difference difference);

// Memo1's display lines as expected: exactly these, or (`wrapped` set) one line the box wraps
// over two or more display lines, which together hold exactly `wrapped`.
struct ExpectedLines {
  std::vector<std::string> lines = {};
  std::optional<std::string> wrapped = std::nullopt;
};

// File.dat's records or Memo2's numbers: exactly `values`, or (`zeroPerRowThen` set) one per
// display line of Memo1, 0 for each but the last and `*zeroPerRowThen` for the last.
struct ExpectedValues {
  std::vector<std::int32_t> values = {};
  std::optional<std::int32_t> zeroPerRowThen = std::nullopt;
};

struct Outcome {
  bool dataFile = true;  // false: no File.dat in the folder
  ExpectedValues records = {};
  ExpectedLines memo1 = {};
  ExpectedValues memo2 = {};
  // The failure box's text as the user reads it, or none shown. Its caption is the
  // application title.
  std::optional<std::string> box = std::nullopt;
  Component focus = Component::Memo1;
  // Components of which the window shows some at the end, besides the focused one.
  std::vector<Component> inView = {};
  // What Memo2 holds while the box is shown, when not what it holds at the end.
  std::optional<ExpectedValues> memo2WhileBoxShown = std::nullopt;
  // The entries that can be chosen in the one context menu the row opens, as the user reads
  // them (without the mnemonic's "&" and the shortcut), or no menu opened.
  std::optional<std::vector<std::string>> menu = std::nullopt;
};

struct Scenario {
  const char* name;  // letters, digits and "_"
  std::vector<Step> steps;
  Outcome expected;
  int pixelsPerInch = 96;
  // A file call of the run that fails; calls are counted from the start of the scenario.
  std::optional<FileFault> fault = std::nullopt;
  // The differences this row relies on, and what Win32 shows instead where one changes the
  // outcome there.
  std::vector<Difference> differences = {};
  std::optional<Outcome> onWin32 = std::nullopt;
  // A fix that has not landed yet: on `pendingOn` the row runs and reports what differs as a
  // known failure (skipped, with the differences), and once it passes says that the mark is
  // left to remove.
  const char* pending = nullptr;
  std::vector<Backend> pendingOn = {};
};

std::span<const Scenario> Scenarios();

}  // namespace tf::test
