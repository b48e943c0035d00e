// What file a handle's information from GetFileInformationByHandle describes, whatever name or
// spelling reached it: the one place the Windows backend makes a FileIdentity, for the run lock
// and for the companion's own checks.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>

#include "platform/files/FileServices.h"

namespace tf::win32 {

inline FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber, std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
}

}  // namespace tf::win32
