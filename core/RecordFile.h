// The record file: a file of fixed-size records reached through the file services, one system
// call per record read or write, nothing buffered. Operations never raise; a failing one
// leaves a pending I/O code for CheckIO. Offsets, lengths and record numbers are 64-bit, so
// files past 2 GiB are addressed correctly.
#pragma once

#include <cstdint>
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
  void ReadRecord(std::int32_t& value);
  // One write of one record, little-endian, at the current position.
  void WriteRecord(std::int32_t value);
  // Moves to record `recordNumber` (from 0); the end and beyond are accepted.
  void SeekRecord(std::int64_t recordNumber);
  // Whether the position, in whole records, has reached the length in whole records. A partial
  // record at the end therefore counts as the end. Asks the system on every call: for the bytes
  // left in one query where it answers that, else for the position and the length.
  bool AtEnd();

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
  void OpenCommon(Disposition disposition, std::uint32_t recordSize);
  void CloseHandle() noexcept;
  bool RequireOpen(IOCode codeIfNot) noexcept;
  void Moved(IOCode code, std::uint32_t bytes) noexcept;
  bool AtEndByPositionAndLength();

  FileServices* services_;
  SystemBackend* system_;  // services_ when they are the system's, else nullptr
  FileState state_ = FileState::Unassigned;
  FileHandle handle_ = kNoFile;
  std::uint32_t recordSize_ = 0;
  // The handle's position as the operations moved it, or -1 once a failed operation may have
  // moved it by an unknown amount; it decides when the one-query end test is exact.
  std::int64_t position_ = -1;
  bool bytesLeftAnswered_ = false;  // the services answer BytesLeft for this handle
  std::string name_;
  std::optional<FileIdentity> expected_;
  std::int32_t leaseWaitMilliseconds_ = 0;
};

}  // namespace tf
