// File identity from the system: fstat's device and inode on POSIX, the volume serial number and
// file index of GetFileInformationByHandle on Windows, where fstat has no inode; the same values
// the file services give the run lock's file.
#include "cli/SameFile.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tf::cli {

#ifdef _WIN32
std::optional<FileIdentity> RegularFileIdentity(int descriptor) {
  // Only a file redirected to the stream counts, not a pipe or the console.
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor));
  if (handle == INVALID_HANDLE_VALUE || ::GetFileType(handle) != FILE_TYPE_DISK)
    return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info))
    return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber,
                      std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
}
#else
std::optional<FileIdentity> RegularFileIdentity(int descriptor) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
    return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                      static_cast<std::uint64_t>(status.st_ino)};
}
#endif

}  // namespace tf::cli
