// What both programs say of themselves, in the form GNU programs use: the text of --version
// (program, package and version, copyright, licence, warranty, authors) and the end of --help
// (where to report bugs, the home page), which help2man makes into the manual pages' COPYRIGHT,
// AUTHOR and REPORTING BUGS sections. The version, bug address and home page are settings of
// the configure (TF_BUG_ADDRESS, TF_HOMEPAGE_URL); a build that names none says nothing of it.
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

// The end of --help for a bug address and a home page, each empty when the build has none: a
// blank line and then one line for each that is set, or nothing at all when neither is.
inline std::string HelpFooter(std::string_view bugAddress, std::string_view homepage) {
  std::string text;
  if (!bugAddress.empty()) {
    text += "Report bugs to: ";
    text += bugAddress;
    text += '\n';
  }
  if (!homepage.empty()) {
    text += "typed-files home page: <";
    text += homepage;
    text += ">\n";
  }
  return text.empty() ? text : "\n" + text;
}

inline const std::string kHelpFooter = HelpFooter(TF_BUG_ADDRESS, TF_HOMEPAGE);

}  // namespace tf
