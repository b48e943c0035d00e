// What file a status from fstat describes, whatever name or link reached it: the one place the
// POSIX backend makes a FileIdentity, for the run lock and for the companion's own checks.
#pragma once

#include <sys/stat.h>

#include <cstdint>

#include "platform/files/FileServices.h"

namespace tf::posix {

inline FileIdentity IdentityOf(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace tf::posix
