// The system's message for a GetLastError number, in the user's language as the system has it;
// the number itself where the system has no message for it.
#include <windows.h>

#include <string>

#include "platform/files/FailureReason.h"

namespace tf {

std::string SystemErrorText(int systemError) {
  char* text = nullptr;
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(systemError), 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length == 0 ? std::string() : std::string(text, length);
  if (text != nullptr)
    ::LocalFree(text);
  // The table's messages end with ".\r\n"; the reason stands inside parentheses without them.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.'))
    message.pop_back();
  if (message.empty())
    return "system error " + std::to_string(systemError);
  return message;
}

}  // namespace tf
