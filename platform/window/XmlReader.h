// A small XML reader for the subset stored form descriptions use: elements, attributes,
// character data, comments, processing instructions, the five named entities and numeric
// character references. No namespaces, no DTD, no CDATA sections.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

struct XmlElement {
  std::string name;
  std::map<std::string, std::string, std::less<>> attributes;
  std::string text;  // character data directly inside, entities resolved
  std::vector<XmlElement> children;

  const XmlElement* Child(std::string_view childName) const {
    for (const XmlElement& child : children) {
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

// Reads a whole document into its root element; raises EFormError, with the byte offset, on
// anything it cannot read.
XmlElement ReadXmlDocument(std::string_view xml);

}  // namespace tf
