// Reading a stored form description: a small XML reader for the subset the Designer format
// uses (elements, attributes, character data, comments, the five named entities and numeric
// character references), then the properties the window layer knows, by name.
#include "platform/win32/FormDescription.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <charconv>
#include <map>
#include <memory>

#include "platform/win32/WideText.h"
#include "window/Forms.h"

namespace tf::win32 {
namespace {

// One node of the parsed tree. Children are held by value, so a pointer from `Child` or `Property`
// points into the tree and holds only while that tree lives and its `children` vectors stay
// unchanged.
struct Element {
  std::string name;
  std::map<std::string, std::string, std::less<>> attributes;
  // Runs of text around child elements are joined: `a<b/>c` gives "ac". Indentation between
  // children is kept too.
  std::string text;  // character data directly inside, entities resolved
  std::vector<Element> children;

  // Looks at direct children only; the first of several with the same name wins, and null means
  // there is none.
  const Element* Child(std::string_view childName) const {
    for (const Element& child : children) {
      if (child.name == childName)
        return &child;
    }
    return nullptr;
  }
  // A missing attribute and an empty one both come back as an empty string.
  std::string Attribute(std::string_view attribute) const {
    const auto found = attributes.find(attribute);
    return found != attributes.end() ? found->second : std::string();
  }
};

// Recursive-descent reader with a single cursor, `pos_`. Each reading method starts at the cursor
// and leaves it just past what it consumed; every mismatch ends in `Fail`, which throws, so no
// partial tree is returned.
class XmlReader {
 public:
  explicit XmlReader(std::string_view xml) : xml_(xml) {}

  Element ReadDocument() {
    SkipMisc();
    Element root = ReadElement();
    SkipMisc();
    // Only space, comments and processing instructions may follow the root, so a second root
    // element is rejected here.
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
    // At the end of the input `substr` gives an empty view and the test is simply false; it would
    // throw only if `pos_` were beyond the size.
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
    // Comments, instructions and space can alternate in any order, so the loop goes on until a
    // pass finds neither opening mark.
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
  // Works on a raw slice while `pos_` still stands at its start, so an error reports where the
  // text or value begins, not the entity itself. The result is not decoded again: `&amp;lt;`
  // becomes `&lt;`.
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
      // Lands on the ';' and the loop's `++i` steps over it. In `a&lt;b` the '&' is at 1 and the
      // ';' at 4, so reading resumes at 5 with 'b'.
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
    // `from_chars` stops quietly at the first character that is no digit, so the end pointer is
    // checked as well: `65z` is refused. No digits at all, or a number too large, sets `error`.
    if (error != std::errc() || end != digits.data() + digits.size() || code > 0x10FFFF)
      Fail("bad character reference");
    std::wstring wide;
    // A `wchar_t` on Windows holds 16 bits, so higher code points need a surrogate pair. For
    // 0x1F600 the remainder is 0xF600, which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 =
    // 0xDE00.
    if (code >= 0x10000) {
      code -= 0x10000;
      wide += static_cast<wchar_t>(0xD800 + (code >> 10));
      wide += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
    } else {
      wide += static_cast<wchar_t>(code);
    }
    return Utf8FromWide(wide);
  }
  // Expects the cursor on '<'. The first loop reads attributes until the tag closes, the second
  // reads content until the matching end tag; nested elements recurse.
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
      // The opening quote is remembered because only the same kind ends the value; the other kind
      // may appear inside it.
      const char quote = xml_[pos_++];
      const std::size_t end = xml_.find(quote, pos_);
      if (end == std::string_view::npos)
        Fail("unterminated value");
      // If an attribute is repeated, the last value replaces the earlier ones.
      element.attributes[attribute] = Decode(xml_.substr(pos_, end - pos_));
      pos_ = end + 1;
    }
    for (;;) {
      const std::size_t next = xml_.find('<', pos_);
      if (next == std::string_view::npos)
        Fail("unterminated element <" + element.name + ">");
      element.text += Decode(xml_.substr(pos_, next - pos_));
      // Moves only after `Decode`, which needs the old position for its error messages.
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
        // The cursor is on the child's '<', and the call returns with it past the child's end,
        // where this element's text continues.
        element.children.push_back(ReadElement());
      }
    }
  }

  // A view, not a copy: the caller's bytes must outlive the reader. The elements it returns own
  // their strings.
  std::string_view xml_;
  // Never exceeds `xml_.size()`; the `substr` calls depend on that.
  std::size_t pos_ = 0;
};

// ---- the Designer format's properties -----------------------------------------------------

int Number(const Element& parent, std::string_view name) {
  const Element* element = parent.Child(name);
  if (element == nullptr)
    throw EFormError("The form description lacks <" + std::string(name) + ">");
  int value = 0;
  const std::string& text = element->text;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number that fits an `int`: "-5" passes, while "", " 12", "12px" and
  // an overflowing value throw.
  if (error != std::errc() || end != text.data() + text.size())
    throw EFormError("The form description has a bad number in <" + std::string(name) + ">");
  return value;
}

// Matches `<property name="...">` directly under the widget, so a nested widget's properties are
// not mistaken for its parent's.
const Element* Property(const Element& widget, std::string_view name) {
  for (const Element& child : widget.children) {
    if (child.name == "property" && child.Attribute("name") == name)
      return &child;
  }
  return nullptr;
}

// A missing property, one without a `<string>` and an empty one all give an empty string.
std::string StringProperty(const Element& widget, std::string_view name) {
  const Element* property = Property(widget, name);
  const Element* value = property != nullptr ? property->Child("string") : nullptr;
  return value != nullptr ? value->text : std::string();
}

bool BoolProperty(const Element& widget, std::string_view name) {
  const Element* property = Property(widget, name);
  const Element* value = property != nullptr ? property->Child("bool") : nullptr;
  // Only the exact text "true" counts; an absent property is false.
  return value != nullptr && value->text == "true";
}

// Geometry is required, unlike the other properties: without a `<rect>` this throws, naming the
// component.
Geometry GeometryProperty(const Element& widget) {
  const Element* property = Property(widget, "geometry");
  const Element* rect = property != nullptr ? property->Child("rect") : nullptr;
  if (rect == nullptr)
    throw EFormError("The component " + widget.Attribute("name") + " has no geometry");
  return {Number(*rect, "x"), Number(*rect, "y"), Number(*rect, "width"), Number(*rect, "height")};
}

// `nullopt` tells a widget with no font of its own from one whose font names only some attributes;
// those left out keep the defaults of `FontDescription`.
std::optional<FontDescription> FontProperty(const Element& widget) {
  const Element* property = Property(widget, "font");
  const Element* font = property != nullptr ? property->Child("font") : nullptr;
  if (font == nullptr)
    return std::nullopt;
  FontDescription description;
  if (const Element* family = font->Child("family"))
    description.family = family->text;
  // Tested first because `Number` throws on a missing element, and the size is optional.
  if (font->Child("pointsize") != nullptr)
    description.points = Number(*font, "pointsize");
  if (const Element* bold = font->Child("bold"))
    description.bold = bold->text == "true";
  return description;
}

}  // namespace

FormDescription ParseFormDescription(std::string_view xml) {
  // Must stay alive to the end of the function, since `top` and the pointers below refer into it.
  const Element document = XmlReader(xml).ReadDocument();
  const Element* top = document.Child("widget");
  if (document.name != "ui" || top == nullptr)
    throw EFormError("The form description has no form widget");

  FormDescription form;
  form.name = top->Attribute("name");
  form.outer = GeometryProperty(*top);
  // Overrides only the place; the size stays that of the geometry. A geometry of 0, 0, 400, 300
  // with a Position of 100, 50 gives 100, 50, 400, 300.
  if (const Element* position = Property(*top, "Position")) {
    if (const Element* point = position->Child("point")) {
      form.outer.left = Number(*point, "x");
      form.outer.top = Number(*point, "y");
    }
  }
  form.caption = StringProperty(*top, "windowTitle");
  if (std::optional<FontDescription> font = FontProperty(*top))
    form.font = *font;

  // Only widgets directly under the form become components, in document order; a widget nested
  // deeper is not visited.
  for (const Element& child : top->children) {
    if (child.name != "widget")
      continue;
    ComponentDescription component;
    component.kind = child.Attribute("class");
    component.name = child.Attribute("name");
    component.geometry = GeometryProperty(child);
    component.text = StringProperty(child, "text");
    component.font = FontProperty(child);
    component.readOnly = BoolProperty(child, "readOnly");
    component.onClick = StringProperty(child, "OnClick");
    form.components.push_back(std::move(component));
  }
  if (const Element* tabstops = document.Child("tabstops")) {
    // Names are taken in document order and are not checked against the components here.
    for (const Element& tabstop : tabstops->children)
      form.tabOrder.push_back(tabstop.text);
  }
  return form;
}

FormDescription LoadFormDescription(std::string_view unitName) {
  const std::wstring name = WideFromUtf8(unitName);
  // A null name means the module of the running executable.
  const HMODULE program = ::GetModuleHandleW(nullptr);
  // Each step runs only if the one before succeeded, so a failure in any of them leaves `bytes`
  // null and ends in the same exception.
  HRSRC resource = ::FindResourceW(program, name.c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
  HGLOBAL loaded = resource != nullptr ? ::LoadResource(program, resource) : nullptr;
  const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
  if (bytes == nullptr)
    throw EFormError("The form description " + std::string(unitName) + " is missing");
  // The length comes from the resource itself, as its data need not end in a zero byte. The bytes
  // are parsed in place and need no release, because they belong to the loaded module.
  return ParseFormDescription(
      std::string_view(static_cast<const char*>(bytes), ::SizeofResource(program, resource)));
}

}  // namespace tf::win32
