// File identity from the system: stat's device and inode on POSIX, the volume serial number and
// file index of GetFileInformationByHandle on Windows, where stat has no inode.
#include "cli/SameFile.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <optional>
#include <tuple>

namespace tf::cli {
namespace {

#ifdef _WIN32
using Identity = std::tuple<DWORD, DWORD, DWORD>;

std::optional<Identity> IdentityOfHandle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (handle == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(handle, &info))
    return std::nullopt;
  return Identity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

std::optional<Identity> IdentityOfDescriptor(int descriptor) {
  // Only a file redirected to the stream counts, not a pipe or the console.
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor));
  if (handle == INVALID_HANDLE_VALUE || ::GetFileType(handle) != FILE_TYPE_DISK)
    return std::nullopt;
  return IdentityOfHandle(handle);
}

std::optional<Identity> IdentityOfPath(const std::string& path) {
  // No access asked for, every sharing allowed: this open disturbs no other user of the file.
  // Backup semantics lets a folder be opened too, which is then simply another file.
  HANDLE handle =
      ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    return std::nullopt;
  const std::optional<Identity> identity = IdentityOfHandle(handle);
  ::CloseHandle(handle);  // opened without access: closing loses nothing
  return identity;
}
#else
using Identity = std::tuple<dev_t, ino_t>;

// Only regular files can be cut by the transform; a terminal, pipe or device never counts.
std::optional<Identity> RegularFileIdentity(int result, const struct stat& status) {
  if (result != 0 || !S_ISREG(status.st_mode))
    return std::nullopt;
  return Identity{status.st_dev, status.st_ino};
}

std::optional<Identity> IdentityOfDescriptor(int descriptor) {
  struct stat status {};
  return RegularFileIdentity(::fstat(descriptor, &status), status);
}

std::optional<Identity> IdentityOfPath(const std::string& path) {
  struct stat status {};
  return RegularFileIdentity(::stat(path.c_str(), &status), status);
}
#endif

}  // namespace

bool IsSameFile(const std::string& inputPath, const std::string& dataPath) {
  const std::optional<Identity> input =
      inputPath == "-" ? IdentityOfDescriptor(0) : IdentityOfPath(inputPath);
  return input && input == IdentityOfPath(dataPath);
}

bool IsSameFile(int descriptor, const std::string& dataPath) {
  const std::optional<Identity> stream = IdentityOfDescriptor(descriptor);
  return stream && stream == IdentityOfPath(dataPath);
}

}  // namespace tf::cli
