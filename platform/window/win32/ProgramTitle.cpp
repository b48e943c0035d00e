// Lower case for the title rule by the system's own rule (CharLowerBuffW), as for any window text.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include "platform/window/ProgramTitle.h"

#include <windows.h>

namespace tf {

std::u16string LowerCaseBySystem(std::u16string_view text) {
  std::wstring lower(text.begin(), text.end());
  if (!lower.empty())
    ::CharLowerBuffW(lower.data(), static_cast<DWORD>(lower.size()));
  return {lower.begin(), lower.end()};
}

}  // namespace tf
