// Reading a stored form description: a small XML reader for the subset the Designer format
// uses (elements, attributes, character data, comments, the five named entities and numeric
// character references), then the properties the window layer knows, by name and by widget class.
#include "platform/window/FormDescription.h"

#include <charconv>
#include <map>
#include <utility>

#include "platform/window/Forms.h"

namespace tf {
namespace {

struct Element {
  std::string name;
  std::map<std::string, std::string, std::less<>> attributes;
  std::string text;  // character data directly inside, entities resolved
  std::vector<Element> children;

  const Element* Child(std::string_view childName) const {
    for (const Element& child : children) {
      if (child.name == childName)
        return &child;
    }
    return nullptr;
  }
  std::string Attribute(std::string_view attribute) const {
    const auto found = attributes.find(attribute);
    return found != attributes.end() ? found->second : std::string();
  }
};

class XmlReader {
 public:
  explicit XmlReader(std::string_view xml) : xml_(xml) {}

  Element ReadDocument() {
    SkipMisc();
    Element root = ReadElement();
    SkipMisc();
    if (pos_ != xml_.size())
      Fail("text after the root element");
    return root;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw EFormError("The form description cannot be read: " + what + " at byte " +
                     std::to_string(pos_));
  }
  bool StartsWith(std::string_view prefix) const {
    return xml_.substr(pos_, prefix.size()) == prefix;
  }
  void Expect(std::string_view token) {
    if (!StartsWith(token))
      Fail("expected \"" + std::string(token) + "\"");
    pos_ += token.size();
  }
  void SkipPast(std::string_view terminator) {
    const std::size_t end = xml_.find(terminator, pos_);
    if (end == std::string_view::npos)
      Fail("unterminated \"" + std::string(terminator) + "\"");
    pos_ = end + terminator.size();
  }
  void SkipSpace() {
    while (pos_ < xml_.size() &&
           (xml_[pos_] == ' ' || xml_[pos_] == '\t' || xml_[pos_] == '\r' || xml_[pos_] == '\n'))
      ++pos_;
  }
  // Space, comments and processing instructions (the XML declaration among them).
  void SkipMisc() {
    for (;;) {
      SkipSpace();
      if (StartsWith("<!--"))
        SkipPast("-->");
      else if (StartsWith("<?"))
        SkipPast("?>");
      else
        return;
    }
  }
  std::string ReadName() {
    const std::size_t start = pos_;
    while (pos_ < xml_.size() && xml_[pos_] != ' ' && xml_[pos_] != '>' && xml_[pos_] != '/' &&
           xml_[pos_] != '=' && xml_[pos_] != '\t' && xml_[pos_] != '\r' && xml_[pos_] != '\n')
      ++pos_;
    if (pos_ == start)
      Fail("expected a name");
    return std::string(xml_.substr(start, pos_ - start));
  }
  std::string Decode(std::string_view raw) const {
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '&') {
        out += raw[i];
        continue;
      }
      const std::size_t end = raw.find(';', i);
      if (end == std::string_view::npos)
        Fail("unterminated entity");
      const std::string_view entity = raw.substr(i + 1, end - i - 1);
      if (entity == "lt")
        out += '<';
      else if (entity == "gt")
        out += '>';
      else if (entity == "amp")
        out += '&';
      else if (entity == "quot")
        out += '"';
      else if (entity == "apos")
        out += '\'';
      else if (!entity.empty() && entity[0] == '#')
        out += CharacterReference(entity.substr(1));
      else
        Fail("unknown entity &" + std::string(entity) + ";");
      i = end;
    }
    return out;
  }
  std::string CharacterReference(std::string_view digits) const {
    const bool hex = !digits.empty() && digits[0] == 'x';
    if (hex)
      digits.remove_prefix(1);
    unsigned long code = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    if (error != std::errc() || end != digits.data() + digits.size() || code > 0x10FFFF)
      Fail("bad character reference");
    if (code == 0 || (code >= 0xD800 && code <= 0xDFFF))
      Fail("bad character reference");
    return Utf8(static_cast<char32_t>(code));
  }
  static std::string Utf8(char32_t code) {
    std::string out;
    const auto byte = [&](char32_t bits) { out += static_cast<char>(bits); };
    if (code < 0x80) {
      byte(code);
    } else if (code < 0x800) {
      byte(0xC0 | (code >> 6));
      byte(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      byte(0xE0 | (code >> 12));
      byte(0x80 | ((code >> 6) & 0x3F));
      byte(0x80 | (code & 0x3F));
    } else {
      byte(0xF0 | (code >> 18));
      byte(0x80 | ((code >> 12) & 0x3F));
      byte(0x80 | ((code >> 6) & 0x3F));
      byte(0x80 | (code & 0x3F));
    }
    return out;
  }
  Element ReadElement() {
    Expect("<");
    Element element;
    element.name = ReadName();
    for (;;) {
      SkipSpace();
      if (StartsWith("/>")) {
        pos_ += 2;
        return element;
      }
      if (StartsWith(">")) {
        ++pos_;
        break;
      }
      std::string attribute = ReadName();
      SkipSpace();
      Expect("=");
      SkipSpace();
      if (pos_ >= xml_.size() || (xml_[pos_] != '"' && xml_[pos_] != '\''))
        Fail("expected a quoted value");
      const char quote = xml_[pos_++];
      const std::size_t end = xml_.find(quote, pos_);
      if (end == std::string_view::npos)
        Fail("unterminated value");
      element.attributes[attribute] = Decode(xml_.substr(pos_, end - pos_));
      pos_ = end + 1;
    }
    for (;;) {
      const std::size_t next = xml_.find('<', pos_);
      if (next == std::string_view::npos)
        Fail("unterminated element <" + element.name + ">");
      element.text += Decode(xml_.substr(pos_, next - pos_));
      pos_ = next;
      if (StartsWith("</")) {
        pos_ += 2;
        if (ReadName() != element.name)
          Fail("mismatched end of <" + element.name + ">");
        SkipSpace();
        Expect(">");
        return element;
      }
      if (StartsWith("<!--")) {
        SkipPast("-->");
      } else {
        element.children.push_back(ReadElement());
      }
    }
  }

  std::string_view xml_;
  std::size_t pos_ = 0;
};

// ---- the Designer format's properties -----------------------------------------------------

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
  if (error != std::errc() || end != text.data() + text.size())
    Fail("has a bad number in <" + std::string(name) + ">");
  return value;
}

// A property's one value element, which must be of type `type`.
const Element& Value(const Element& property, std::string_view type) {
  if (property.children.size() != 1 || property.children.front().name != type)
    Fail("has no <" + std::string(type) + "> in the property " + property.Attribute("name"));
  return property.children.front();
}

std::string Text(const Element& property, std::string_view type = "string") {
  return Value(property, type).text;
}

bool Bool(const Element& property) {
  const std::string& text = Value(property, "bool").text;
  if (text != "true" && text != "false")
    Fail("has a bad truth value in the property " + property.Attribute("name"));
  return text == "true";
}

Geometry Rect(const Element& property) {
  const Element& rect = Value(property, "rect");
  return {Number(rect, "x"), Number(rect, "y"), Number(rect, "width"), Number(rect, "height")};
}

FontDescription Font(const Element& property) {
  const Element& font = Value(property, "font");
  FontDescription description;
  for (const Element& part : font.children) {
    if (part.name == "family")
      description.family = part.text;
    else if (part.name == "pointsize")
      description.points = Number(font, "pointsize");
    else if (part.name == "bold")
      description.bold = part.text == "true";
    else
      Fail("has a font setting the window layer does not have: " + part.name);
  }
  return description;
}

// An enumeration value such as "Qt::ScrollBarAlwaysOff", by the name after its scope.
template <class E, std::size_t N>
E Enum(const Element& property, const std::pair<std::string_view, E> (&names)[N]) {
  std::string_view text = Value(property, "enum").text;
  if (const std::size_t scope = text.rfind("::"); scope != std::string_view::npos)
    text.remove_prefix(scope + 2);
  for (const auto& [name, value] : names) {
    if (name == text)
      return value;
  }
  Fail("has a value the window layer does not have in the property " + property.Attribute("name") +
       ": " + std::string(text));
}

constexpr std::pair<std::string_view, TextFormat> kTextFormats[] = {
    {"PlainText", TextFormat::Plain},
    {"RichText", TextFormat::Rich},
    {"AutoText", TextFormat::Auto},
    {"MarkdownText", TextFormat::Markdown}};
constexpr std::pair<std::string_view, ScrollBarPolicy> kScrollBarPolicies[] = {
    {"ScrollBarAsNeeded", ScrollBarPolicy::AsNeeded},
    {"ScrollBarAlwaysOff", ScrollBarPolicy::AlwaysOff},
    {"ScrollBarAlwaysOn", ScrollBarPolicy::AlwaysOn}};
constexpr std::pair<std::string_view, LineWrapMode> kLineWrapModes[] = {
    {"NoWrap", LineWrapMode::NoWrap}, {"WidgetWidth", LineWrapMode::WidgetWidth}};
constexpr std::pair<std::string_view, FocusPolicy> kFocusPolicies[] = {
    {"NoFocus", FocusPolicy::NoFocus},
    {"TabFocus", FocusPolicy::TabFocus},
    {"ClickFocus", FocusPolicy::ClickFocus},
    {"StrongFocus", FocusPolicy::StrongFocus},
    {"WheelFocus", FocusPolicy::WheelFocus}};

// Applies one property of a component; false when its class has no property of that name.
bool ApplyProperty(ComponentDescription& component, const Element& property) {
  const std::string name = property.Attribute("name");
  const std::string_view kind = component.kind;
  const bool label = kind == kLabelKind;
  const bool memo = kind == kMemoKind;
  const bool button = kind == kButtonKind;
  if (name == "geometry")
    component.geometry = Rect(property);
  else if (name == "font")
    component.font = Font(property);
  else if (name == "focusPolicy")
    component.focusPolicy = Enum(property, kFocusPolicies);
  else if ((name == "text" && (label || button)) || (name == "plainText" && memo))
    component.text = Text(property);
  else if (name == "textFormat" && label)
    component.textFormat = Enum(property, kTextFormats);
  else if (name == "buddy" && label)
    component.buddy = Text(property, "cstring");
  else if (name == "horizontalScrollBarPolicy" && memo)
    component.horizontalScrollBarPolicy = Enum(property, kScrollBarPolicies);
  else if (name == "verticalScrollBarPolicy" && memo)
    component.verticalScrollBarPolicy = Enum(property, kScrollBarPolicies);
  else if (name == "lineWrapMode" && memo)
    component.lineWrapMode = Enum(property, kLineWrapModes);
  else if (name == "tabChangesFocus" && memo)
    component.tabChangesFocus = Bool(property);
  else if (name == "readOnly" && memo)
    component.readOnly = Bool(property);
  else if (name == "OnClick" && button)
    component.onClick = Text(property);
  else
    return false;
  return true;
}

ComponentDescription ReadComponent(const Element& widget) {
  ComponentDescription component;
  component.kind = widget.Attribute("class");
  component.name = widget.Attribute("name");
  if (component.kind != kLabelKind && component.kind != kMemoKind && component.kind != kButtonKind)
    Fail("has the component " + component.name +
         " of a kind the window layer does not have: " + component.kind);
  if (component.name.empty())
    Fail("has a " + component.kind + " without a name");
  bool placed = false;
  for (const Element& child : widget.children) {
    if (child.name != "property")
      Fail("has <" + child.name + "> in the component " + component.name);
    if (!ApplyProperty(component, child))
      Fail("gives the component " + component.name +
           " a property its kind does not have: " + child.Attribute("name"));
    placed = placed || child.Attribute("name") == "geometry";
  }
  if (!placed)
    Fail("gives the component " + component.name + " no geometry");
  return component;
}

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

bool Names(const FormDescription& form, std::string_view name) {
  for (const ComponentDescription& component : form.components) {
    if (component.name == name)
      return true;
  }
  return false;
}

}  // namespace

FormDescription ParseFormDescription(std::string_view xml) {
  const Element document = XmlReader(xml).ReadDocument();
  const Element* top = document.Child("widget");
  if (document.name != "ui" || top == nullptr)
    Fail("has no form widget");
  if (top->Attribute("class") != "QWidget")
    Fail("has a form of a kind the window layer does not have: " + top->Attribute("class"));

  FormDescription form;
  form.name = top->Attribute("name");
  bool sized = false;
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

  if (const Element* tabstops = document.Child("tabstops")) {
    for (const Element& tabstop : tabstops->children) {
      if (tabstop.name != "tabstop" || !Names(form, tabstop.text))
        Fail("has a tab stop that names no component: " + tabstop.text);
      form.tabOrder.push_back(tabstop.text);
    }
  }
  for (const ComponentDescription& component : form.components) {
    if (!component.buddy.empty() && !Names(form, component.buddy))
      Fail("gives " + component.name + " a buddy that names no component: " + component.buddy);
  }
  return form;
}

}  // namespace tf
