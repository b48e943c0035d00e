// The record file: a file of fixed-size records reached through the file services, one system
// call per record read or write, nothing buffered. Operations never raise; a failing one
// leaves a pending I/O code for CheckIO. Offsets, lengths and record numbers are 64-bit, so
// files past 2 GiB are addressed correctly.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "core/CheckIO.h"
#include "core/RecordBytes.h"
#include "platform/files/FileServices.h"
#include "platform/files/SystemBackend.h"

namespace tf {

enum class FileState { Unassigned, Closed, Open };

class TRecordFile {
 public:
  explicit TRecordFile(FileServices& services = SystemFileServices());
  ~TRecordFile();
  TRecordFile(const TRecordFile&) = delete;
  TRecordFile& operator=(const TRecordFile&) = delete;

  // Binds the name; the state becomes Closed. A handle that is still open is closed first, so
  // repeated runs never leak one. Cannot fail.
  void Associate(std::string_view name);
  // Creates the file or cuts it to length 0, and opens it for reading and writing.
  void CreateEmpty(std::uint32_t recordSize);
  // Opens the existing file for reading and writing; content and length untouched.
  void OpenExisting(std::uint32_t recordSize);
  // Opens the existing file for reading only, so nothing of it can change through this handle.
  void OpenForReading(std::uint32_t recordSize);
  // One read of one record, little-endian; `value` is left unchanged on failure.
  inline void ReadRecord(std::int32_t& value);
  // One write of one record, little-endian, at the current position.
  inline void WriteRecord(std::int32_t value);
  // Moves to record `recordNumber` (from 0); the end and beyond are accepted.
  void SeekRecord(std::int64_t recordNumber);
  // Whether the position, in whole records, has reached the length in whole records. A partial
  // record at the end therefore counts as the end. Asks the system on every call: for the bytes
  // left in one query where it answers that, else for the position and the length.
  inline bool AtEnd();

  FileState State() const noexcept { return state_; }
  const std::string& Name() const noexcept { return name_; }
  // Until the next Associate, every open must reach this file, whatever its name names by
  // then (another file is refused with io_code::kSharingViolation before anything is cut), and
  // waits up to `leaseWaitMilliseconds` for another program's lease on it to break. Before it,
  // an open reaches whatever file the name names and waits for no lease.
  void ExpectFile(const FileIdentity& identity, std::int32_t leaseWaitMilliseconds);
  // The services every operation goes through; the transform takes its run lock there too.
  FileServices& Services() const noexcept { return *services_; }
  // From the next operation on, every one goes through `services`: a test's decorator in front
  // of the system's, or the system's again. A handle still open must be one that `services`
  // can close (a decorator over the services that opened it can).
  void UseServices(FileServices& services) noexcept {
    services_ = &services;
    system_ = SystemOrNull(services);
  }

 private:
  // The services as the system's own type when they are the system's, so each call is a direct
  // one the compiler can inline; any others (a test's, the trace's) through the interface.
  static SystemBackend* SystemOrNull(FileServices& services) noexcept {
    SystemBackend& system = SystemBackendServices();
    return &services == &system ? &system : nullptr;
  }
  template <typename Call>
  auto Through(Call call) {
    return system_ != nullptr ? call(*system_) : call(*services_);
  }
  // Whether the record operations may call the system's services directly: the common case,
  // whose paths are defined below so that a loop of records compiles to a loop of system calls.
  bool DirectlyOpen() const noexcept { return system_ != nullptr && state_ == FileState::Open; }
  // Whether the one-query end test is exact: the services answer it for this handle and the
  // position is a known whole number of records below 2 GiB (an unknown one is negative).
  bool BytesLeftExact() const noexcept {
    return bytesLeftAnswered_ && static_cast<std::uint64_t>(position_) <= kBytesLeftLimit &&
           position_ % kRecordBytes == 0;
  }
  // The paths for any services and for every failure, out of line.
  void ReadRecordThroughServices(std::int32_t& value);
  void WriteRecordThroughServices(std::int32_t value);
  bool AtEndThroughServices();
  void ReadFailed(IOCode code, std::uint32_t got);
  void WriteFailed(IOCode code, std::uint32_t put);
  bool AtEndAfterBytesLeft(IOCode code);
  void OpenCommon(Disposition disposition, std::uint32_t recordSize);
  void CloseHandle() noexcept;
  bool RequireOpen(IOCode codeIfNot) noexcept;
  void Moved(IOCode code, std::uint32_t bytes) noexcept;
  bool AtEndByPositionAndLength();

  static constexpr std::uint64_t kBytesLeftLimit = std::numeric_limits<std::int32_t>::max();
  // The position once a failed operation may have moved the handle by an unknown amount: far
  // enough below 0 that the records a run can move over after it never bring it up to 0.
  static constexpr std::int64_t kUnknownPosition = std::numeric_limits<std::int64_t>::min();

  FileServices* services_;
  SystemBackend* system_;  // services_ when they are the system's, else nullptr
  FileState state_ = FileState::Unassigned;
  FileHandle handle_ = kNoFile;
  std::uint32_t recordSize_ = 0;
  // The handle's position as the operations moved it, negative (from kUnknownPosition) once a
  // failed operation may have moved it by an unknown amount; it decides when the one-query end
  // test is exact.
  std::int64_t position_ = kUnknownPosition;
  bool bytesLeftAnswered_ = false;  // the services answer BytesLeft for this handle
  std::string name_;
  std::optional<FileIdentity> expected_;
  std::int32_t leaseWaitMilliseconds_ = 0;
};

// The record paths of the system's services: on success one system call and the position
// moved, nothing else; everything else goes out of line. Always inlined, so that each loop over
// records is one loop around its system calls.
[[gnu::always_inline]] inline void TRecordFile::ReadRecord(std::int32_t& value) {
  if (!DirectlyOpen()) [[unlikely]] {
    ReadRecordThroughServices(value);
    return;
  }
  RecordBytes bytes;
  std::uint32_t got = 0;
  const IOCode code = system_->Read(handle_, bytes.data(), kRecordBytes, got);
  if (code != io_code::kNone || got != kRecordBytes) [[unlikely]] {
    ReadFailed(code, got);
    return;
  }
  position_ += kRecordBytes;
  value = DecodeLittleEndian(bytes);
}

[[gnu::always_inline]] inline void TRecordFile::WriteRecord(std::int32_t value) {
  if (!DirectlyOpen()) [[unlikely]] {
    WriteRecordThroughServices(value);
    return;
  }
  const RecordBytes bytes = EncodeLittleEndian(value);
  std::uint32_t put = 0;
  const IOCode code = system_->Write(handle_, bytes.data(), kRecordBytes, put);
  if (code != io_code::kNone || put != kRecordBytes) [[unlikely]] {
    WriteFailed(code, put);
    return;
  }
  position_ += kRecordBytes;
}

[[gnu::always_inline]] inline bool TRecordFile::AtEnd() {
  if (!DirectlyOpen() || !BytesLeftExact()) [[unlikely]]
    return AtEndThroughServices();
  std::int32_t left = 0;
  const IOCode code = system_->BytesLeft(handle_, left);
  if (code == io_code::kNone && left >= std::int32_t{kRecordBytes}) [[likely]]
    return false;
  return AtEndAfterBytesLeft(code);
}

}  // namespace tf
