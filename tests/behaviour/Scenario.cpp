// The step builders and the names of the behaviour table's vocabulary.
#include "tests/behaviour/Scenario.h"

namespace tf::test {

std::string_view BackendName(Backend backend) {
  return backend == Backend::Qt ? "Qt" : "Win32";
}

// The switch has no default, so a compiler that checks enum switches can report a component added
// without a name.
std::string_view ComponentName(Component component) {
  switch (component) {
    case Component::Memo1:
      return "Memo1";
    case Component::Memo2:
      return "Memo2";
    case Component::Button1:
      return "Button1";
    case Component::Label1:
      return "Label1";
    case Component::Label2:
      return "Label2";
    case Component::None:
      break;
  }
  // Component::None lands here, as does a value outside the enum.
  return "(none)";
}

std::string_view DifferenceName(Difference difference) {
  switch (difference) {
    case Difference::Font:
      return "Font";
    case Difference::ClipboardText:
      return "Clipboard text";
    case Difference::Undo:
      return "Undo";
  }
  return "?";
}

// The step owns a copy of the text, so the view need only last for this call.
Step Type(std::string_view text) {
  return Step{Step::Action::Type, std::string(text)};
}

Step Compose(std::string_view text) {
  return Step{Step::Action::Compose, std::string(text)};
}

Step Press(Key key, unsigned modifiers) {
  return Step{Step::Action::Press, {}, key, modifiers};
}

// Copied by length, so a NUL inside survives: "5", NUL, "6\n7" stays five bytes.
Step Paste(std::string_view bytes, Key key, unsigned modifiers) {
  return Step{Step::Action::Paste, std::string(bytes), key, modifiers};
}

// Fields are filled in Step's declaration order; Key::Enter and kNoModifier only hold the places
// before the target.
Step Click(Component component) {
  return Step{Step::Action::Click, {}, Key::Enter, kNoModifier, component};
}

// The sign is kept: -3 becomes an angle of -360 in the Qt driver.
Step Wheel(Component component, int notches) {
  return Step{Step::Action::Wheel, {}, Key::Enter, kNoModifier, component, notches};
}

Step ContextMenu(Component component) {
  return Step{Step::Action::ContextMenu, {}, Key::Enter, kNoModifier, component};
}

}  // namespace tf::test
