// A file-services decorator that follows a fault plan: the Nth call of a chosen operation
// fails with a chosen I/O code, or a read or write moves fewer bytes than asked. Every other
// call passes on unchanged, so the file underneath stays real. A fault-injection sweep runs
// once through CountingFileServices to learn the calls, then once per (operation, N).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/files/FileServices.h"
#include "tests/support/FileOperation.h"

namespace tf::test {

struct FileFault {
  FileOperation operation = FileOperation::Open;
  std::int64_t callNumber = 1;  // 1 is the first call of `operation` through the decorator
  IOCode code = 0;              // not 0: returned instead of making the call (Close still closes)
  std::optional<std::uint32_t> transferLimit;  // Read or Write with code 0: bytes moved at most

  // The call fails with `code`; nothing reaches the file (except a Close, which still closes
  // so that the test leaks no descriptor, as a failing close on Linux still releases it).
  static FileFault Failing(FileOperation operation, std::int64_t callNumber, IOCode code);
  // The read or write succeeds but moves at most `bytes` bytes, as at the end of a file or on a
  // full disk; the bytes that are moved really reach or come from the file.
  static FileFault Short(FileOperation operation, std::int64_t callNumber, std::uint32_t bytes);
};

std::ostream& operator<<(std::ostream& out, const FileFault& fault);

class FaultInjectingFileServices final : public FileServices {
 public:
  explicit FaultInjectingFileServices(FileServices& inner, std::vector<FileFault> plan = {})
      : inner_(inner), plan_(std::move(plan)) {}

  void Add(const FileFault& fault) { plan_.push_back(fault); }
  std::int64_t Calls(FileOperation operation) const { return tally_.Calls(operation); }
  // How many faults of the plan were met; 0 means the run never reached the planned call.
  std::int64_t FaultsInjected() const { return faultsInjected_; }

  IOCode Open(const char* name, Disposition disposition, const FileIdentity* sameAs,
              FileHandle& file) override;
  IOCode Read(FileHandle file, void* buffer, std::uint32_t size,
              std::uint32_t& transferred) override;
  IOCode Write(FileHandle file, const void* buffer, std::uint32_t size,
               std::uint32_t& transferred) override;
  IOCode Seek(FileHandle file, std::int64_t offset) override;
  IOCode Position(FileHandle file, std::int64_t& offset) override;
  IOCode Length(FileHandle file, std::int64_t& length) override;
  IOCode Close(FileHandle file) override;
  IOCode LockDataFile(const char* name, std::int32_t waitMilliseconds, DataFileLock& lock) override;
  IOCode UnlockDataFile(const DataFileLock& lock) override;

 private:
  // Counts the call and returns the fault planned for it, if any.
  const FileFault* Next(FileOperation operation);

  FileServices& inner_;
  std::vector<FileFault> plan_;
  FileCallTally tally_;
  std::int64_t faultsInjected_ = 0;
};

}  // namespace tf::test
