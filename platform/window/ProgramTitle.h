// The default application title from the program's path, written once for every backend; only
// lower case is each system's own (qt/ProgramTitle.cpp, win32/ProgramTitle.cpp).
#pragma once

#include <string>
#include <string_view>

namespace tf {

// `text` in lower case by the system's own rule, as for any window text; from the backend.
std::u16string LowerCaseBySystem(std::u16string_view text);

// The path cut to 255 characters, the part after the last `separator`, cut before its first
// ".", every character after the first in lower case by `lowerCase`. Texts are UTF-8. The rule
// calls no system: the default lower-casing is named where the title is asked for, so only a
// caller that leaves it out needs a backend.
std::string TitleFromProgramPath(
    std::string_view path, char separator = '/',
    std::u16string (*lowerCase)(std::u16string_view) = LowerCaseBySystem);

}  // namespace tf
