// Stored form descriptions: the Designer-format XML file (ui/Unit1.ui) that every backend of the
// window layer creates its form from, read into plain data without any window system. Each
// backend finds the file its own way (a Qt resource, an RCDATA resource) and parses it here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Exception.h"

namespace tf {

// A stored form description that cannot be read or does not match its form class: a defect of
// the build, raised while the form is created.
class EFormError : public Exception {
 public:
  using Exception::Exception;
};

struct FontDescription {
  std::string family;  // empty: inherited
  int points = 0;      // 0: inherited
  std::optional<bool> bold;
};

struct Geometry {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// What a component is: the description's widget class, checked once, by the reader.
enum class ComponentKind { Label, Memo, Button };

// The description's vocabulary is what every backend does. A label shows its text as plain
// text; a text box wraps its lines at its width, has no scroll bars, and lets Tab move the focus
// on; a button takes the focus by Tab and by click. A designer writes these as properties
// (textFormat PlainText, both scroll-bar policies ScrollBarAlwaysOff, lineWrapMode WidgetWidth,
// tabChangesFocus true, a button's focusPolicy StrongFocus): the reader takes them with those
// values and refuses any other, so no backend ever meets a setting it does not honour.
struct ComponentDescription {
  ComponentKind kind = ComponentKind::Label;
  std::string name;
  Geometry geometry;
  std::string text;  // UTF-8: a label's or button's text, a box's plain text
  std::optional<FontDescription> font;
  std::string buddy;      // labels: the component a mnemonic and accessible name belong to
  bool readOnly = false;  // text boxes
  std::string onClick;    // buttons: the handler's name, empty when none is bound
};

struct FormDescription {
  std::string name;
  Geometry outer;  // frame included; the place comes from the "Position" property
  std::string caption;
  std::optional<FontDescription> font;
  std::vector<ComponentDescription> components;  // in creation order
  std::vector<std::string> tabOrder;             // names of components
};

// Parses a description's XML. Raises EFormError on anything it cannot read and on anything the
// window layer does not have: another widget class, a property it does not know, a value of
// the wrong type, a buddy or tab stop naming no component.
FormDescription ParseFormDescription(std::string_view xml);

}  // namespace tf
