// The text under which an error's message is shown to the user: a "." is appended when the
// message is not empty and its last character has a code above that of "." itself (46), so a
// message already ending in ".", "!", ")" or a space is shown unchanged. Shared by the window
// program's failure display and the command-line companion; free of any toolkit.
#pragma once

#include <string>
#include <string_view>

namespace tf {

inline std::string FailureText(std::string_view message) {
  std::string text(message);
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
    text.push_back('.');
  }
  return text;
}

}  // namespace tf
