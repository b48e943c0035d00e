// Windows backend of the file services. Every system call goes through a table of function
// pointers (`Win32Calls`) so tests can replace one call with a failing or short one without
// touching the backend or the core; the table's defaults are the real kernel32 functions.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "platform/files/FileServices.h"
#include "platform/files/RunLockFlow.h"

namespace tf::win32 {

// Each member has exactly the type of the kernel32 function it stands for.
struct Win32Calls {
  decltype(&::CreateFileA) createFileA;
  decltype(&::ReadFile) readFile;
  decltype(&::WriteFile) writeFile;
  decltype(&::SetFilePointerEx) setFilePointerEx;
  decltype(&::GetFileSizeEx) getFileSizeEx;
  decltype(&::GetFileType) getFileType;
  decltype(&::GetFileInformationByHandle) getFileInformationByHandle;
  decltype(&::SetEndOfFile) setEndOfFile;
  decltype(&::SetFileInformationByHandle) setFileInformationByHandle;
  decltype(&::LockFileEx) lockFileEx;
  decltype(&::UnlockFileEx) unlockFileEx;
  decltype(&::CloseHandle) closeHandle;
  // Read right after a call reports failure; a replaced call sets the number it wants seen.
  decltype(&::GetLastError) getLastError;
};

// The real calls of kernel32.
Win32Calls RealWin32Calls();

class Win32FileServices final : public FileServices {
 public:
  explicit Win32FileServices(Win32Calls calls = RealWin32Calls()) : calls_(calls) {}

  IOCode Open(const char* name, Disposition disposition, const OpenBinding& binding,
              FileHandle& file) override;
  IOCode Read(FileHandle file, void* buffer, std::uint32_t size,
              std::uint32_t& transferred) override;
  IOCode Write(FileHandle file, const void* buffer, std::uint32_t size,
               std::uint32_t& transferred) override;
  IOCode Seek(FileHandle file, std::int64_t offset) override;
  IOCode Position(FileHandle file, std::int64_t& offset) override;
  IOCode Length(FileHandle file, std::int64_t& length) override;
  // io_code::kNotSupported: the file functions answer position and length in two calls.
  IOCode BytesLeft(FileHandle file, std::int32_t& left) override;
  IOCode Close(FileHandle file) override;
  // LockFileEx on the byte at 2^62 of a handle of the data file kept open for the run: the byte
  // the POSIX backend locks.
  IOCode LockDataFile(const char* name, const LockRequest& request, DataFileLock& lock) override;
  IOCode UnlockDataFile(DataFileLock& lock) override;

  // The run lock's primitives, for its flow (RunLockFlow.h).
  IOCode OpenForLock(const char* name, const LockRequest& request, FileHandle& file,
                     FileIdentity& identity, bool& made);
  LockTry TryLock(FileHandle file, bool exclusive, bool wait);
  void CloseQuietly(FileHandle file) const;
  IOCode ReleaseLock(const DataFileLock& lock) const;
  std::string RemoveMadeFile(const DataFileLock& lock) const;

 private:
  IOCode LastError() const;
  IOCode OpenDiskFile(const char* name, DWORD access, DWORD share, DWORD disposition,
                      HANDLE& handle, FileIdentity* identity) const;
  IOCode KeepDiskFile(HANDLE opened, HANDLE& handle, FileIdentity* identity) const;
  IOCode RequireDiskFile(HANDLE handle) const;
  IOCode Identify(HANDLE handle, FileIdentity& identity) const;

  Win32Calls calls_;
};

}  // namespace tf::win32
