// Reading a stored form description: the XML read into elements (XmlReader), then the
// properties the window layer knows, by name and by widget class.
#include "platform/window/FormDescription.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <utility>

#include "platform/window/XmlReader.h"

namespace tf {
namespace {

using Element = XmlElement;

// Every refusal in this reader goes through here, so `what` must continue the sentence "The form
// description ...". Because it never returns, callers use a pointer or a front element right after
// their check without an else branch.
[[noreturn]] void Fail(const std::string& what) {
  throw EFormError("The form description " + what);
}

int Number(const Element& parent, std::string_view name) {
  const Element* element = parent.Child(name);
  if (element == nullptr)
    Fail("lacks <" + std::string(name) + ">");
  int value = 0;
  const std::string& text = element->text;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be the number: from_chars skips no blanks and takes no plus sign, so
  // "12px", " 12", an empty element and a value too large for int are all refused, while "-5" is
  // read.
  if (error != std::errc() || end != text.data() + text.size())
    Fail("has a bad number in <" + std::string(name) + ">");
  return value;
}

// A property's one value element, which must be of type `type`.
const Element& Value(const Element& property, std::string_view type) {
  // The count is tested first, so front() is only reached when there is exactly one child. The
  // reference returned points into `property` and lives no longer than the element tree.
  if (property.children.size() != 1 || property.children.front().name != type)
    Fail("has no <" + std::string(type) + "> in the property " + property.Attribute("name"));
  return property.children.front();
}

std::string Text(const Element& property, std::string_view type = "string") {
  return Value(property, type).text;
}

// "true" or "false" and nothing else; `where` names the place in the refusal.
bool Truth(const std::string& text, const std::string& where) {
  if (text != "true" && text != "false")
    Fail("has a bad truth value in " + where);
  return text == "true";
}

bool Bool(const Element& property) {
  return Truth(Value(property, "bool").text, "the property " + property.Attribute("name"));
}

Geometry Rect(const Element& property) {
  const Element& rect = Value(property, "rect");
  // The braces fill Geometry by position, so this order has to stay that of its fields: left, top,
  // width, height.
  return {Number(rect, "x"), Number(rect, "y"), Number(rect, "width"), Number(rect, "height")};
}

FontDescription Font(const Element& property) {
  const Element& font = Value(property, "font");
  FontDescription description;
  // A setting that is not given keeps FontDescription's default; one that is not known is refused
  // rather than dropped, so a description cannot ask for a look the window would silently lack.
  for (const Element& part : font.children) {
    if (part.name == "family")
      description.family = part.text;
    else if (part.name == "pointsize")
      description.points = Number(font, "pointsize");
    else if (part.name == "bold")
      description.bold = Truth(part.text, "<bold>");
    else
      Fail("has a font setting the window layer does not have: " + part.name);
  }
  return description;
}

// An enumeration property that must have the one value `only` ("ScrollBarAlwaysOff"), written
// with or without its scope ("Qt::ScrollBarAlwaysOff").
void RequireEnum(const Element& property, std::string_view only) {
  std::string_view text = Value(property, "enum").text;
  // The last "::" counts, so any depth of scope is cut: in "Qt::ScrollBarAlwaysOff" it is found at
  // 2 and 4 characters are removed. Without a scope the text is compared as it stands.
  if (const std::size_t scope = text.rfind("::"); scope != std::string_view::npos)
    text.remove_prefix(scope + 2);
  if (text != only)
    Fail("has a value the window layer does not have in the property " +
         property.Attribute("name") + ": " + std::string(text));
}

// For a property that has a single supported setting: nothing is stored, the description is only
// held to agree with it.
void RequireTrue(const Element& property) {
  if (!Bool(property))
    Fail("has a value the window layer does not have in the property " +
         property.Attribute("name") + ": false");
}

struct KindName {
  std::string_view className;
  ComponentKind kind;
};

// The widget classes a description may use. A new kind needs a row here and its properties in
// ApplyProperty, which refuses what it does not list for a kind.
constexpr KindName kKinds[] = {
    {"QLabel", ComponentKind::Label},
    {"QPlainTextEdit", ComponentKind::Memo},
    {"QPushButton", ComponentKind::Button},
};

// Applies one property of a component; false when its kind has no property of that name.
bool ApplyProperty(ComponentDescription& component, const Element& property) {
  // Each branch tests name and kind together, so a known name on the wrong kind, such as "text" on
  // a memo, falls through to false like an unknown one. Properties checked by RequireEnum or
  // RequireTrue leave no trace in the component. A bad value does not return false but raises from
  // the reader called.
  const std::string name = property.Attribute("name");
  const bool label = component.kind == ComponentKind::Label;
  const bool memo = component.kind == ComponentKind::Memo;
  const bool button = component.kind == ComponentKind::Button;
  if (name == "geometry")
    component.geometry = Rect(property);
  else if (name == "font")
    component.font = Font(property);
  else if ((name == "text" && (label || button)) || (name == "plainText" && memo))
    component.text = Text(property);
  else if (name == "textFormat" && label)
    RequireEnum(property, "PlainText");
  else if (name == "buddy" && label)
    component.buddy = Text(property, "cstring");
  else if ((name == "horizontalScrollBarPolicy" || name == "verticalScrollBarPolicy") && memo)
    RequireEnum(property, "ScrollBarAlwaysOff");
  else if (name == "lineWrapMode" && memo)
    RequireEnum(property, "WidgetWidth");
  else if (name == "tabChangesFocus" && memo)
    RequireTrue(property);
  else if (name == "readOnly" && memo)
    component.readOnly = Bool(property);
  else if (name == "focusPolicy" && button)
    RequireEnum(property, "StrongFocus");
  else if (name == "OnClick" && button)
    component.onClick = Text(property);
  else
    return false;
  return true;
}

ComponentDescription ReadComponent(const Element& widget) {
  ComponentDescription component;
  const std::string className = widget.Attribute("class");
  component.name = widget.Attribute("name");
  const auto* known = std::find_if(std::begin(kKinds), std::end(kKinds), [&](const KindName& kind) {
    return kind.className == className;
  });
  if (known == std::end(kKinds))
    Fail("has the component " + component.name +
         " of a kind the window layer does not have: " + className);
  // Set before the properties are read, since ApplyProperty decides by the kind which of them are
  // allowed.
  component.kind = known->kind;
  if (component.name.empty())
    Fail("has a " + className + " without a name");
  bool placed = false;
  for (const Element& child : widget.children) {
    if (child.name != "property")
      Fail("has <" + child.name + "> in the component " + component.name);
    if (!ApplyProperty(component, child))
      Fail("gives the component " + component.name +
           " a property its kind does not have: " + child.Attribute("name"));
    // Remembered apart from the geometry itself, whose zeros could not tell a missing property
    // from one that gives zeros.
    placed = placed || child.Attribute("name") == "geometry";
  }
  if (!placed)
    Fail("gives the component " + component.name + " no geometry");
  return component;
}

// Unlike a component's, the form's geometry gives only its size: x and y must be there and be
// numbers, but they are dropped, and the place comes from "Position". Without that property the
// place keeps its default. `sized` is set for the caller, which refuses a form without geometry.
void ReadFormProperty(FormDescription& form, const Element& property, bool& sized) {
  const std::string name = property.Attribute("name");
  if (name == "geometry") {
    const Geometry rect = Rect(property);
    form.outer.width = rect.width;
    form.outer.height = rect.height;
    sized = true;
  } else if (name == "Position") {
    const Element& point = Value(property, "point");
    form.outer.left = Number(point, "x");
    form.outer.top = Number(point, "y");
  } else if (name == "windowTitle") {
    form.caption = Text(property);
  } else if (name == "font") {
    form.font = Font(property);
  } else {
    Fail("gives the form a property the window layer does not have: " + name);
  }
}

// An exact comparison, case included, over the components read so far; callers therefore wait
// until the whole form has been read.
bool Names(const FormDescription& form, std::string_view name) {
  for (const ComponentDescription& component : form.components) {
    if (component.name == name)
      return true;
  }
  return false;
}

}  // namespace

FormDescription ParseFormDescription(std::string_view xml) {
  // Kept in a local for the whole function, because `top` and `tabstops` point into it.
  const Element document = ReadXmlDocument(xml);
  const Element* top = document.Child("widget");
  if (document.name != "ui" || top == nullptr)
    Fail("has no form widget");
  if (top->Attribute("class") != "QWidget")
    Fail("has a form of a kind the window layer does not have: " + top->Attribute("class"));

  FormDescription form;
  form.name = top->Attribute("name");
  bool sized = false;
  // Properties and widgets may be mixed in any order. Components are stored in the order of their
  // elements, which is the creation order.
  for (const Element& child : top->children) {
    if (child.name == "property")
      ReadFormProperty(form, child, sized);
    else if (child.name == "widget")
      form.components.push_back(ReadComponent(child));
    else
      Fail("has <" + child.name + "> in the form");
  }
  if (!sized)
    Fail("gives the form no geometry");

  // Tab stops are optional, and without them the tab order stays empty. They are checked here,
  // after the form's widget, because each must name a component already in the list.
  if (const Element* tabstops = document.Child("tabstops")) {
    for (const Element& tabstop : tabstops->children) {
      if (tabstop.name != "tabstop" || !Names(form, tabstop.text))
        Fail("has a tab stop that names no component: " + tabstop.text);
      form.tabOrder.push_back(tabstop.text);
    }
  }
  // Buddies are checked only now because a label may name a component that comes after it in the
  // description. An empty buddy means the label has none.
  for (const ComponentDescription& component : form.components) {
    if (!component.buddy.empty() && !Names(form, component.buddy))
      Fail("gives " + component.name + " a buddy that names no component: " + component.buddy);
  }
  return form;
}

}  // namespace tf
