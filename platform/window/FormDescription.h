// Stored form descriptions: the Designer-format XML file (ui/Unit1.ui) that every backend of the
// window layer creates its form from, read into plain data without any window system. Each
// backend finds the file its own way (a Qt resource, an RCDATA resource) and parses it here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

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

// The settings below are those the description may give; an absent one keeps the control's own
// default, so each is optional where the backend would otherwise have to guess that default.
enum class TextFormat { Plain, Rich, Auto, Markdown };
enum class ScrollBarPolicy { AsNeeded, AlwaysOff, AlwaysOn };
enum class LineWrapMode { NoWrap, WidgetWidth };
enum class FocusPolicy { NoFocus, TabFocus, ClickFocus, StrongFocus, WheelFocus };

struct ComponentDescription {
  // The description's widget class, one of kComponentKinds.
  std::string kind;
  std::string name;
  Geometry geometry;
  std::string text;  // UTF-8: a label's or button's text, a box's plain text
  std::optional<FontDescription> font;
  std::optional<FocusPolicy> focusPolicy;
  // Labels.
  std::optional<TextFormat> textFormat;
  std::string buddy;  // the component a label's mnemonic and accessible name belong to
  // Text boxes.
  std::optional<ScrollBarPolicy> horizontalScrollBarPolicy;
  std::optional<ScrollBarPolicy> verticalScrollBarPolicy;
  std::optional<LineWrapMode> lineWrapMode;
  std::optional<bool> tabChangesFocus;
  bool readOnly = false;
  // Buttons: the handler's name, empty when none is bound.
  std::string onClick;
};

inline constexpr std::string_view kLabelKind = "QLabel";
inline constexpr std::string_view kMemoKind = "QPlainTextEdit";
inline constexpr std::string_view kButtonKind = "QPushButton";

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
