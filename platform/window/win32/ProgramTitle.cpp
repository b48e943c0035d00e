// The application title from the program's path for the Win32 backend; lower case is the
// system's own (CharLowerBuffW), as for any window text.
#include "platform/window/ProgramTitle.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "platform/window/win32/WideText.h"

namespace tf {

std::string TitleFromProgramPath(std::string_view path, char separator) {
  // The title is made from a 255-character buffer; a longer path is seen cut.
  constexpr std::size_t kPathRoom = 255;
  std::wstring name = win32::WideFromUtf8(path).substr(0, kPathRoom);
  if (const std::size_t last = name.rfind(static_cast<wchar_t>(separator));
      last != std::wstring::npos)
    name.erase(0, last + 1);
  if (const std::size_t point = name.find(L'.'); point != std::wstring::npos)
    name.resize(point);
  if (name.empty())
    return {};
  const std::size_t first = IS_HIGH_SURROGATE(name[0]) && name.size() > 1 ? 2 : 1;
  if (name.size() > first)
    ::CharLowerBuffW(name.data() + first, static_cast<DWORD>(name.size() - first));
  return win32::Utf8FromWide(name);
}

}  // namespace tf
