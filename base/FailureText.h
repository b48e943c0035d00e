// The text under which an error's message is shown to the user: a "." is appended when the
// message is not empty and its last character has a code above that of "." itself (46), so a
// message already ending in ".", "!", ")" or a space is shown unchanged. Shared by the window
// program's failure display and the command-line companion; free of any toolkit.
#pragma once

#include <string>
#include <string_view>

namespace tf {

// Whether the shown text of `message` ends in a "." that the message itself lacks. A message
// made of pieces takes the "." of its last piece that is not empty.
inline bool TakesFinalPeriod(std::string_view message) {
  return !message.empty() &&
         static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.');
}

inline std::string FailureText(std::string_view message) {
  const bool period = TakesFinalPeriod(message);
  std::string text;
  text.reserve(message.size() + (period ? 1 : 0));  // a long message is not copied twice
  text.append(message);
  if (period)
    text.push_back('.');
  return text;
}

}  // namespace tf
