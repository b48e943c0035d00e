// Windows backend of the file services: each operation is one kernel32 call, and a failure is
// the number GetLastError reports, passed through unchanged, since the I/O codes already use
// the Windows numbering (2 file not found, 5 access denied, 32 sharing violation, ...).
#include "platform/files/win32/Win32FileServices.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace tf::win32 {
namespace {

// What an open that reaches anything but a disk file gives (a pipe, a console, NUL, a serial
// port): ERROR_ACCESS_DENIED, the number CreateFile itself reports for a folder, so every data
// file that is not a file of records is refused alike, with a text of the code table, and with
// the code the POSIX backend gives for a FIFO, a device or a socket.
constexpr IOCode kNotADiskFile = io_code::kAccessDenied;

HANDLE AsHandle(FileHandle file) {
  return reinterpret_cast<HANDLE>(file);
}

FileHandle AsFileHandle(HANDLE handle) {
  return reinterpret_cast<FileHandle>(handle);
}

// The mutex of the data file at `fullPath`: one name per file, whatever way the path was
// written (the system makes it full; letters are folded, as the file system ignores case for
// ASCII), hashed, as a mutex name may be no longer than a path and holds no backslash. The
// "Local" namespace is that of the log-on session.
std::string RunLockName(std::string fullPath) {
  std::uint64_t hash = 0xcbf29ce484222325U;  // FNV-1a
  for (char& c : fullPath) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
    hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3U;
  }
  char name[64];
  std::snprintf(name, sizeof name, "Local\\typed-files-run-%016llx",
                static_cast<unsigned long long>(hash));
  return name;
}

DWORD DispositionFlag(Disposition disposition) {
  switch (disposition) {
    case Disposition::CreateAlways:
      return CREATE_ALWAYS;
    case Disposition::OpenExisting:
      return OPEN_EXISTING;
  }
  return OPEN_EXISTING;
}

}  // namespace

Win32Calls RealWin32Calls() {
  return Win32Calls{
      .createFileA = ::CreateFileA,
      .readFile = ::ReadFile,
      .writeFile = ::WriteFile,
      .setFilePointerEx = ::SetFilePointerEx,
      .getFileSizeEx = ::GetFileSizeEx,
      .getFileType = ::GetFileType,
      .getFullPathNameA = ::GetFullPathNameA,
      .createMutexA = ::CreateMutexA,
      .waitForSingleObject = ::WaitForSingleObject,
      .releaseMutex = ::ReleaseMutex,
      .closeHandle = ::CloseHandle,
      .getLastError = ::GetLastError,
  };
}

IOCode Win32FileServices::LastError() const {
  // System error numbers fit in 31 bits, so the value stays the same as a signed code.
  return static_cast<IOCode>(calls_.getLastError());
}

IOCode Win32FileServices::Open(const char* name, Disposition disposition, FileHandle& file) {
  // Reading and writing are shared with other openers, deletion is not.
  const HANDLE opened =
      calls_.createFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, DispositionFlag(disposition), FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE)
    return LastError();
  if (const IOCode code = RequireDiskFile(opened); code != 0) {
    static_cast<void>(calls_.closeHandle(opened));  // nothing was read or written through it
    return code;
  }
  file = AsFileHandle(opened);
  return io_code::kNone;
}

// A pipe would block the first read past the records, a device would read as endless records
// or none, so only a disk file is kept. GetFileType does not wait on the handle.
IOCode Win32FileServices::RequireDiskFile(HANDLE handle) const {
  const DWORD type = calls_.getFileType(handle);
  if (type == FILE_TYPE_DISK)
    return io_code::kNone;
  if (type == FILE_TYPE_UNKNOWN) {
    const IOCode code = LastError();
    if (code != 0)  // the query itself failed
      return code;
  }
  return kNotADiskFile;
}

IOCode Win32FileServices::Read(FileHandle file, void* buffer, std::uint32_t size,
                               std::uint32_t& transferred) {
  DWORD got = 0;
  if (!calls_.readFile(AsHandle(file), buffer, size, &got, nullptr))
    return LastError();
  transferred = got;
  return io_code::kNone;
}

IOCode Win32FileServices::Write(FileHandle file, const void* buffer, std::uint32_t size,
                                std::uint32_t& transferred) {
  DWORD put = 0;
  if (!calls_.writeFile(AsHandle(file), buffer, size, &put, nullptr))
    return LastError();
  transferred = put;
  return io_code::kNone;
}

IOCode Win32FileServices::Seek(FileHandle file, std::int64_t offset) {
  LARGE_INTEGER distance{};
  distance.QuadPart = offset;
  if (!calls_.setFilePointerEx(AsHandle(file), distance, nullptr, FILE_BEGIN))
    return LastError();
  return io_code::kNone;
}

IOCode Win32FileServices::Position(FileHandle file, std::int64_t& offset) {
  LARGE_INTEGER reached{};
  if (!calls_.setFilePointerEx(AsHandle(file), LARGE_INTEGER{}, &reached, FILE_CURRENT))
    return LastError();
  offset = reached.QuadPart;
  return io_code::kNone;
}

IOCode Win32FileServices::Length(FileHandle file, std::int64_t& length) {
  LARGE_INTEGER size{};
  if (!calls_.getFileSizeEx(AsHandle(file), &size))
    return LastError();
  length = size.QuadPart;
  return io_code::kNone;
}

IOCode Win32FileServices::Close(FileHandle file) {
  if (!calls_.closeHandle(AsHandle(file)))
    return LastError();
  return io_code::kNone;
}

IOCode Win32FileServices::LockDataFile(const char* name, std::int32_t waitMilliseconds,
                                       LockHandle& lock) {
  char full[4 * MAX_PATH];
  const DWORD length = calls_.getFullPathNameA(name, sizeof full, full, nullptr);
  if (length == 0)
    return LastError();
  if (length >= sizeof full)
    return io_code::kFilenameTooLong;
  const HANDLE mutex =
      calls_.createMutexA(nullptr, FALSE, RunLockName(std::string(full, length)).c_str());
  if (mutex == nullptr)
    return LastError();
  const DWORD waited = calls_.waitForSingleObject(
      mutex, waitMilliseconds == kWaitForever ? INFINITE : static_cast<DWORD>(waitMilliseconds));
  // An abandoned mutex was held by a run that ended without releasing it: it is ours now.
  if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
    lock = AsFileHandle(mutex);
    return 0;
  }
  const IOCode code = waited == WAIT_TIMEOUT ? io_code::kWaitTimeout : LastError();
  static_cast<void>(calls_.closeHandle(mutex));
  return code;
}

IOCode Win32FileServices::UnlockDataFile(LockHandle lock) {
  const BOOL released = calls_.releaseMutex(AsHandle(lock));
  const IOCode code = released ? 0 : LastError();
  if (!calls_.closeHandle(AsHandle(lock)) && code == 0)
    return LastError();
  return code;
}

}  // namespace tf::win32

namespace tf {

FileServices& SystemFileServices() {
  static win32::Win32FileServices services;
  return services;
}

}  // namespace tf
