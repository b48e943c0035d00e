// The one test double of the file services: a decorator that passes every call on to real
// services underneath and follows a script. It counts every call (and the creates and the
// handles left open); at the Nth call of a chosen operation it fails with a chosen I/O code, or
// lets a read or write move fewer bytes than asked, or first runs an action of the test's
// (another process cutting File.dat at an exact point of a run). The file underneath stays real.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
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

class ScriptedFileServices final : public FileServices {
 public:
  explicit ScriptedFileServices(FileServices& inner, std::vector<FileFault> plan = {})
      : inner_(inner), plan_(std::move(plan)) {}

  void Add(const FileFault& fault) { plan_.push_back(fault); }
  // Runs `action` right before the `callNumber`th call of `operation`, which is then made.
  void Before(FileOperation operation, std::int64_t callNumber, std::function<void()> action);

  std::int64_t Calls(FileOperation operation) const { return tally_.Calls(operation); }
  // Opens with Disposition::CreateAlways, a subset of Calls(Open).
  std::int64_t Creates() const { return creates_; }
  // Successful opens less closes: the handles this decorator has seen opened and not closed.
  std::int64_t OpenHandles() const { return openHandles_; }
  // How many faults of the plan were met; 0 means the run never reached the planned call.
  std::int64_t FaultsInjected() const { return faultsInjected_; }
  // How many actions have run.
  std::int64_t ActionsRun() const { return actionsRun_; }

  IOCode Open(const char* name, Disposition disposition, const OpenBinding& binding,
              FileHandle& file) override;
  IOCode Read(FileHandle file, void* buffer, std::uint32_t size,
              std::uint32_t& transferred) override;
  IOCode Write(FileHandle file, const void* buffer, std::uint32_t size,
               std::uint32_t& transferred) override;
  IOCode Seek(FileHandle file, std::int64_t offset) override;
  IOCode Position(FileHandle file, std::int64_t& offset) override;
  IOCode Length(FileHandle file, std::int64_t& length) override;
  IOCode BytesLeft(FileHandle file, std::int32_t& left) override;
  IOCode Close(FileHandle file) override;
  IOCode LockDataFile(const char* name, const LockRequest& request, DataFileLock& lock) override;
  IOCode UnlockDataFile(DataFileLock& lock) override;

 private:
  struct Action {
    FileOperation operation;
    std::int64_t callNumber;
    std::function<void()> run;
  };

  // Counts the call, runs the actions planned before it, and returns the fault planned for it,
  // if any.
  const FileFault* Next(FileOperation operation);

  FileServices& inner_;
  std::vector<FileFault> plan_;
  std::vector<Action> actions_;
  FileCallTally tally_;
  std::int64_t creates_ = 0;
  std::int64_t openHandles_ = 0;
  std::int64_t faultsInjected_ = 0;
  std::int64_t actionsRun_ = 0;
};

}  // namespace tf::test
