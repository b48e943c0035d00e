// The XML reader of stored form descriptions: one pass over the text, elements read
// recursively, entities resolved into UTF-8.
#include "platform/window/XmlReader.h"

#include <charconv>
#include <string>

#include "platform/window/FormDescription.h"
#include "platform/window/Utf16.h"

namespace tf {
namespace {

// Turns XML text into a tree of XmlElement values, with one cursor, pos_, that all the reading
// methods share and move forward only. ReadDocument skips what may surround the root and hands
// over to ReadElement, which reads the tag, its attributes and its content and calls itself for
// each child. Attribute values and character data pass through Decode before they are stored.
// Every failure goes through Fail, which throws with the cursor's current offset, so no partial
// tree is returned.
class XmlReader {
 public:
  explicit XmlReader(std::string_view xml) : xml_(xml) {}

  XmlElement ReadDocument() {
    SkipMisc();
    XmlElement root = ReadElement();
    SkipMisc();
    // Only space, comments and processing instructions may follow the root, so a second root
    // element ends here.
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
    // pos_ never passes the end of the text, where substr gives an empty view and the test is
    // simply false; beyond it substr would throw.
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
  // Makes one pass and does not rescan its output, so "&amp;lt;" becomes the text "&lt;". The
  // cursor stays put meanwhile, so an error reports the start of the value or text run, not the
  // entity.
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
      // The loop's own step then passes the semicolon: in "a&lt;b" the entity starts at 1, i
      // becomes 4, and reading goes on with "b" at 5.
      i = end;
    }
    return out;
  }
  // Takes what follows the "#": "x41" is read as hexadecimal and "65" as decimal, and both give
  // "A".
  std::string CharacterReference(std::string_view digits) const {
    const bool hex = !digits.empty() && digits[0] == 'x';
    if (hex)
      digits.remove_prefix(1);
    unsigned long code = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    // No digits, a number too large for the type and trailing characters such as the "z" of "12z"
    // all fail here.
    if (error != std::errc() || end != digits.data() + digits.size() || code > 0x10FFFF)
      Fail("bad character reference");
    const auto character = static_cast<char32_t>(code);
    // AppendUtf8 accepts no surrogate, so those are refused before the call, as is zero.
    if (character == 0 || IsHighSurrogate(character) || IsLowSurrogate(character))
      Fail("bad character reference");
    std::string out;
    AppendUtf8(character, out);
    return out;
  }
  XmlElement ReadElement() {
    Expect("<");
    XmlElement element;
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
      // Only the quote that opened the value closes it, so the other kind, and ">", may stand
      // inside.
      const std::size_t end = xml_.find(quote, pos_);
      if (end == std::string_view::npos)
        Fail("unterminated value");
      // A repeated attribute replaces the earlier value.
      element.attributes[attribute] = Decode(xml_.substr(pos_, end - pos_));
      pos_ = end + 1;
    }
    for (;;) {
      const std::size_t next = xml_.find('<', pos_);
      if (next == std::string_view::npos)
        Fail("unterminated element <" + element.name + ">");
      // Text around children and comments is joined into one string: "a<b/>c" leaves "ac" in text.
      element.text += Decode(xml_.substr(pos_, next - pos_));
      // The cursor stops on the "<" itself, because the tests below and the nested ReadElement
      // expect to see it.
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

}  // namespace

XmlElement ReadXmlDocument(std::string_view xml) {
  return XmlReader(xml).ReadDocument();
}

}  // namespace tf
