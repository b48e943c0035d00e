// Stored form descriptions for the Win32 window layer: the same Designer-format XML file that
// the Qt backend loads, compiled into the program as an RCDATA resource named after the form's
// unit ("UNIT1"), read here into plain data from which TForm creates its windows.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tf::win32 {

struct FontDescription {
  std::string family;
  int points = 0;
  bool bold = false;
};

struct Geometry {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct ComponentDescription {
  std::string kind;  // the description's widget class: QLabel, QPlainTextEdit, QPushButton
  std::string name;
  Geometry geometry;
  std::string text;  // UTF-8
  std::optional<FontDescription> font;
  bool readOnly = false;
  std::string onClick;  // the handler's name, empty when none is bound
};

struct FormDescription {
  std::string name;
  Geometry outer;  // frame included; the place comes from the "Position" property
  std::string caption;
  FontDescription font;
  std::vector<ComponentDescription> components;  // in creation order
  std::vector<std::string> tabOrder;
};

// Parses a description's XML; raises EFormError on anything it cannot read.
FormDescription ParseFormDescription(std::string_view xml);
// The description compiled into the program under the resource `unitName` (any case).
FormDescription LoadFormDescription(std::string_view unitName);

}  // namespace tf::win32
