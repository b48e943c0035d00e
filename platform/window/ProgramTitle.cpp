// The title rule, on UTF-16 units: the room of 255 is the system's path buffer's, and the first
// character, kept as it is, may be a surrogate pair.
#include "platform/window/ProgramTitle.h"

#include "platform/window/Utf16.h"

namespace tf {

std::string TitleFromProgramPath(std::string_view path, char separator,
                                 std::u16string (*lowerCase)(std::u16string_view)) {
  constexpr std::size_t kPathRoom = 255;  // a longer path is seen cut
  std::u16string name = Utf16FromUtf8(path).substr(0, kPathRoom);
  if (const std::size_t last = name.rfind(static_cast<char16_t>(separator));
      last != std::u16string::npos) {
    name.erase(0, last + 1);
  }
  if (const std::size_t point = name.find(u'.'); point != std::u16string::npos)
    name.resize(point);
  if (name.empty())
    return {};
  const bool pair = IsHighSurrogate(name[0]) && name.size() > 1;
  const std::size_t first = pair ? 2 : 1;
  std::string title;
  AppendUtf8(std::u16string_view(name).substr(0, first), title);
  AppendUtf8(lowerCase(std::u16string_view(name).substr(first)), title);
  return title;
}

}  // namespace tf
