// The C library's text for an errno.
#include <cstring>
#include <string>

#include "platform/files/FailureReason.h"

namespace tf {

std::string SystemErrorText(int systemError) {
  return std::strerror(systemError);
}

}  // namespace tf
