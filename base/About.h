// What both programs say of themselves, in the form GNU programs use: the text of --version
// (program, package and version, copyright, licence, warranty, authors) and the end of --help
// (where to report bugs, the home page), which help2man makes into the manual pages' COPYRIGHT,
// AUTHOR and REPORTING BUGS sections. The version, address and home page come from CMake.
#pragma once

#include <string>
#include <string_view>

namespace tf {

inline std::string VersionText(std::string_view program) {
  std::string text(program);
  text += " (typed-files) " TF_VERSION
          "\n"
          "Copyright (C) 2026 the typed-files authors.\n"
          "License MIT: <https://opensource.org/licenses/MIT>.\n"
          "This is free software: you are free to change and redistribute it.\n"
          "There is NO WARRANTY, to the extent permitted by law.\n"
          "\n"
          "Written by the typed-files authors.\n";
  return text;
}

inline constexpr std::string_view kHelpFooter =
    "\n"
    "Report bugs to: " TF_BUG_ADDRESS
    "\n"
    "typed-files home page: <" TF_HOMEPAGE ">\n";

}  // namespace tf
