// The one place where the Win32 window layer converts texts: the layer's interface and the
// core use UTF-8, the wide-character window functions UTF-16 (so Russian captions, line texts
// and program names show right whatever the system code page).
#pragma once

#include <string>
#include <string_view>

namespace tf::win32 {

std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

// Text boxes end their lines with CR LF; the layer's texts with "\n".
std::wstring WithCrLf(std::wstring_view text);

}  // namespace tf::win32
