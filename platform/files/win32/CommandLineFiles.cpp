// The companion's own system calls on Windows, over the C runtime's descriptors and the handles
// behind them.
#include "platform/files/CommandLineFiles.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <climits>

#include "platform/files/win32/Identity.h"

namespace tf::files {
namespace {

HANDLE HandleOf(int fd) {
  return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

unsigned Chunk(std::size_t size) {
  return static_cast<unsigned>(size > INT_MAX ? INT_MAX : size);
}

}  // namespace

int OpenInputFile(const std::string& path) {
  return ::_open(path.c_str(), _O_RDONLY | _O_BINARY);
}

// Bytes as they are: the line rule drops a CR before LF itself.
void ReadStandardInputAsBytes() {
  ::_setmode(kStandardInput, _O_BINARY);
}

std::ptrdiff_t Read(int fd, char* buffer, std::size_t size) {
  return ::_read(fd, buffer, Chunk(size));
}

std::ptrdiff_t Write(int fd, const char* bytes, std::size_t size) {
  return ::_write(fd, bytes, Chunk(size));
}

std::int64_t CurrentOffset(int fd) {
  return ::_lseeki64(fd, 0, SEEK_CUR);
}

std::int64_t SeekTo(int fd, std::int64_t offset) {
  return ::_lseeki64(fd, offset, SEEK_SET);
}

void Close(int fd) {
  ::_close(fd);
}

// Only a file redirected to the stream counts, not a pipe or the console.
std::optional<FileIdentity> RegularFileIdentity(int fd) {
  const HANDLE handle = HandleOf(fd);
  if (handle == INVALID_HANDLE_VALUE || ::GetFileType(handle) != FILE_TYPE_DISK)
    return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info))
    return std::nullopt;
  return win32::IdentityOf(info);
}

bool IsRegularFile(int fd) {
  const HANDLE handle = HandleOf(fd);
  return handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_DISK;
}

// _isatty holds for NUL and every other character device too; only a console is typed into.
bool IsTerminal(int fd) {
  DWORD mode = 0;
  return ::GetConsoleMode(HandleOf(fd), &mode) != 0;
}

std::string_view EndOfInputKeys() {
  return "Ctrl+Z, Enter";
}

std::string TemporaryFolder() {
  char folder[MAX_PATH + 1] = {};
  const DWORD size = ::GetTempPathA(sizeof folder, folder);
  return size == 0 || size > MAX_PATH ? std::string(".") : std::string(folder, size);
}

// A new file in `folder` that the system deletes when its last descriptor is closed.
int OpenUnlinkedFile(const std::string& folder) {
  char path[MAX_PATH] = {};
  if (::GetTempFileNameA(folder.c_str(), "tfc", 0, path) == 0) {
    errno = EACCES;
    return -1;
  }
  const int fd = ::_open(path, _O_RDWR | _O_BINARY | _O_TEMPORARY | _O_SHORT_LIVED);
  if (fd == -1)
    ::DeleteFileA(path);
  return fd;
}

// Windows has neither SIGPIPE nor SIGXFSZ, and a closed standard stream's number is not given to
// a later open.
void PrepareProcess() {}

}  // namespace tf::files
