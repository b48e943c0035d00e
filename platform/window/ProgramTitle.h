// The default application title from the program's path, for every backend; lower case is each
// system's own, so each backend defines it (qt/ProgramTitle.cpp, win32/ProgramTitle.cpp).
#pragma once

#include <string>
#include <string_view>

namespace tf {

// The path cut to 255 characters, the part after the last `separator`, cut before its first
// ".", every character after the first in lower case. Texts are UTF-8.
std::string TitleFromProgramPath(std::string_view path, char separator = '/');

}  // namespace tf
