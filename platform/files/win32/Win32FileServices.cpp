// Windows backend of the file services: a read, write, seek or close is one kernel32 call, an
// open also asks what it reached (and cuts a file that had to be shown the expected one first),
// and a failure is the number GetLastError reports, passed through unchanged, since the I/O
// codes already use the Windows numbering (2 file not found, 5 access denied, 32 sharing
// violation, ...).
#include "platform/files/win32/Win32FileServices.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/files/FailureReason.h"
#include "platform/files/RunLockFlow.h"
#include "platform/files/win32/Identity.h"
#include "platform/files/win32/SystemBackend.h"

namespace tf::win32 {
namespace {

HANDLE AsHandle(FileHandle file) {
  return reinterpret_cast<HANDLE>(file);
}

FileHandle AsFileHandle(HANDLE handle) {
  return reinterpret_cast<FileHandle>(handle);
}

constexpr DWORD kLockLength = 1;  // the one byte at kRunLockOffset

OVERLAPPED LockRange() {
  OVERLAPPED range{};
  range.Offset = static_cast<DWORD>(kRunLockOffset & 0xFFFFFFFF);
  range.OffsetHigh = static_cast<DWORD>(kRunLockOffset >> 32);
  return range;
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
      .getFileInformationByHandle = ::GetFileInformationByHandle,
      .setEndOfFile = ::SetEndOfFile,
      .setFileInformationByHandle = ::SetFileInformationByHandle,
      .lockFileEx = ::LockFileEx,
      .unlockFileEx = ::UnlockFileEx,
      .closeHandle = ::CloseHandle,
      .getLastError = ::GetLastError,
  };
}

IOCode Win32FileServices::LastError() const {
  // System error numbers fit in 31 bits, so the value stays the same as a signed code; it is
  // remembered as its own reason.
  const auto error = static_cast<IOCode>(calls_.getLastError());
  return RememberSystemError(error, error);
}

IOCode Win32FileServices::Open(const char* name, Disposition disposition,
                               const OpenBinding& binding, FileHandle& file) {
  const bool create = disposition == Disposition::CreateAlways;
  // Never CREATE_ALWAYS: the file is cut through the handle, once it is shown to be the one
  // expected. An oplock's break is waited for inside CreateFileA, as the system bounds it.
  const DWORD flag = create ? OPEN_ALWAYS : OPEN_EXISTING;
  // Reading and writing are shared with other openers, deletion is not.
  HANDLE opened = INVALID_HANDLE_VALUE;
  FileIdentity reached;
  const DWORD access =
      disposition == Disposition::ReadExisting ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  // The system is asked which file was reached only when the open is bound to one.
  const bool bound = binding.sameAs != nullptr;
  if (const IOCode code = OpenDiskFile(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, flag,
                                       opened, bound ? &reached : nullptr);
      code != io_code::kNone) {
    return code;
  }
  IOCode code = io_code::kNone;
  if (bound && !(reached == *binding.sameAs))
    code = RememberOwnReason(io_code::kSharingViolation, OwnReason::DataFileReplaced);
  else if (create && !calls_.setEndOfFile(opened))  // at position 0
    code = LastError();
  if (code != io_code::kNone) {
    static_cast<void>(calls_.closeHandle(opened));  // nothing was read or written through it
    return code;
  }
  file = AsFileHandle(opened);
  return io_code::kNone;
}

// Opens `name` and keeps it only if it is a disk file; `identity`, unless nullptr, is what file
// it is.
IOCode Win32FileServices::OpenDiskFile(const char* name, DWORD access, DWORD share,
                                       DWORD disposition, HANDLE& handle,
                                       FileIdentity* identity) const {
  const HANDLE opened =
      calls_.createFileA(name, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE)
    return LastError();
  return KeepDiskFile(opened, handle, identity);
}

// Keeps `opened` as `handle` if it is a disk file, asking what file it is when `identity` is not
// nullptr; otherwise closes it again.
IOCode Win32FileServices::KeepDiskFile(HANDLE opened, HANDLE& handle,
                                       FileIdentity* identity) const {
  IOCode code = RequireDiskFile(opened);
  if (code == io_code::kNone && identity != nullptr)
    code = Identify(opened, *identity);
  if (code != io_code::kNone) {
    static_cast<void>(calls_.closeHandle(opened));  // nothing was read or written through it
    return code;
  }
  handle = opened;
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
    if (code != io_code::kNone)  // the query itself failed
      return code;
  }
  return RememberOwnReason(kNotARegularFile, OwnReason::NotARegularFile);
}

IOCode Win32FileServices::Identify(HANDLE handle, FileIdentity& identity) const {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!calls_.getFileInformationByHandle(handle, &info))
    return LastError();
  identity = IdentityOf(info);
  return io_code::kNone;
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

IOCode Win32FileServices::BytesLeft(FileHandle /*file*/, std::int32_t& /*left*/) {
  return io_code::kNotSupported;
}

IOCode Win32FileServices::Close(FileHandle file) {
  if (!calls_.closeHandle(AsHandle(file)))
    return LastError();
  return io_code::kNone;
}

IOCode Win32FileServices::LockDataFile(const char* name, const LockRequest& request,
                                       DataFileLock& lock) {
  return LockDataFileWith(*this, name, request, lock);
}

// A run's handle is for reading and writing, as its create's, so a file that the run could not
// write fails here with the create's code; a listing's is for reading only and makes nothing.
// Every sharing allowed, so the handle takes nothing from the run's own opens or from other
// programs.
IOCode Win32FileServices::OpenForLock(const char* name, const LockRequest& request,
                                      FileHandle& file, FileIdentity& identity, bool& made) {
  const bool writes = request.use == DataFileUse::Write;
  const HANDLE opened =
      calls_.createFileA(name, writes ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         writes ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE)
    return LastError();
  // OPEN_ALWAYS says whether the file was there by the last error of a successful open.
  made = writes && calls_.getLastError() != ERROR_ALREADY_EXISTS;
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (const IOCode code = KeepDiskFile(opened, handle, &identity); code != io_code::kNone)
    return code;
  file = AsFileHandle(handle);
  return io_code::kNone;
}

LockTry Win32FileServices::TryLock(FileHandle file, bool exclusive, bool wait) {
  OVERLAPPED range = LockRange();  // a synchronous handle: a waiting call returns once it holds
  DWORD kind = exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0;
  if (!wait)
    kind |= LOCKFILE_FAIL_IMMEDIATELY;
  if (calls_.lockFileEx(AsHandle(file), kind, 0, kLockLength, 0, &range))
    return {};
  const DWORD failure = calls_.getLastError();
  if (failure == ERROR_LOCK_VIOLATION || (!wait && failure == ERROR_IO_PENDING))
    return {LockTry::Outcome::Busy, {}};
  // A file system that keeps no byte-range locks takes the run unlocked; the caller says so.
  return {LockTry::Outcome::NotKept, SystemErrorText(static_cast<int>(failure))};
}

void Win32FileServices::CloseQuietly(FileHandle file) const {
  static_cast<void>(calls_.closeHandle(AsHandle(file)));
}

IOCode Win32FileServices::ReleaseLock(const DataFileLock& lock) const {
  OVERLAPPED range = LockRange();
  if (!calls_.unlockFileEx(AsHandle(lock.file), 0, kLockLength, 0, &range))
    return LastError();
  return io_code::kNone;
}

// While the lock still keeps every other run off the file: opens `madeAs` for deletion and
// deletes through that handle only if it reaches this very file and the file is still empty,
// so no other file is ever removed. A name that no longer reaches a file has nothing of ours to
// remove; any other failure (another program holding the file without sharing deletion, a
// deletion refused) leaves the file, and says why.
std::string Win32FileServices::RemoveMadeFile(const DataFileLock& lock) const {
  const auto why = [this] { return SystemErrorText(static_cast<int>(calls_.getLastError())); };
  const HANDLE named =
      calls_.createFileA(lock.madeAs.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (named == INVALID_HANDLE_VALUE) {
    const DWORD failure = calls_.getLastError();
    if (failure == ERROR_FILE_NOT_FOUND || failure == ERROR_PATH_NOT_FOUND)
      return {};
    return SystemErrorText(static_cast<int>(failure));
  }
  std::string left;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!calls_.getFileInformationByHandle(named, &info)) {
    left = why();
  } else if (IdentityOf(info) == lock.identity && info.nFileSizeHigh == 0 &&
             info.nFileSizeLow == 0) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    if (!calls_.setFileInformationByHandle(named, FileDispositionInfo, &disposition,
                                           sizeof disposition))
      left = why();
  }
  CloseQuietly(AsFileHandle(named));  // only asked for deletion; nothing was written through it
  return left;
}

IOCode Win32FileServices::UnlockDataFile(DataFileLock& lock) {
  return UnlockDataFileWith(*this, lock);
}

}  // namespace tf::win32

namespace tf {

SystemBackend& SystemBackendServices() {
  static win32::Win32FileServices services;
  return services;
}

FileServices& SystemFileServices() {
  return SystemBackendServices();
}

}  // namespace tf
