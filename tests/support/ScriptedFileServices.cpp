// The scripted decorator: a failing call never reaches the file; a short one reaches it with
// the smaller byte count; an action runs before its call, which is then made.
#include "tests/support/ScriptedFileServices.h"

#include <algorithm>
#include <utility>

namespace tf::test {

// A `code` of 0 would give a fault that is met and counted but changes nothing, because the
// operations fail only on a code other than 0.
FileFault FileFault::Failing(FileOperation operation, std::int64_t callNumber, IOCode code) {
  return FileFault{operation, callNumber, code, std::nullopt};
}

// Code 0 lets the call go through. Only Read and Write look at the limit; on another operation the
// fault is counted and has no effect.
FileFault FileFault::Short(FileOperation operation, std::int64_t callNumber, std::uint32_t bytes) {
  return FileFault{operation, callNumber, 0, bytes};
}

std::ostream& operator<<(std::ostream& out, const FileFault& fault) {
  out << fault.operation << " #" << fault.callNumber;
  if (fault.code != 0)
    out << " fails with " << fault.code;
  if (fault.transferLimit)
    out << " moves at most " << *fault.transferLimit << " bytes";
  return out;
}

// `callNumber` counts from the decorator's first call, not from this registration, so a number
// already passed never runs. Several actions for the same call run in the order they were added.
void ScriptedFileServices::Before(FileOperation operation, std::int64_t callNumber,
                                  std::function<void()> action) {
  actions_.push_back({operation, callNumber, std::move(action)});
}

// Counting comes first, so the number compared is this call's own: with a fault planned for Read
// 2, the first Read finds nothing and the second gets the fault. The returned pointer leads into
// plan_ and holds only until Add changes that vector.
const FileFault* ScriptedFileServices::Next(FileOperation operation) {
  const std::int64_t number = tally_.Add(operation);
  // An action must not call Before on this decorator, since growing actions_ would invalidate the
  // loop.
  for (const Action& action : actions_) {
    if (action.operation == operation && action.callNumber == number) {
      ++actionsRun_;
      action.run();
    }
  }
  // The plan is searched after the actions, so a fault that an action adds for this very call
  // still applies. When two faults name the same call, the first added wins and the other is never
  // counted.
  const auto planned = std::find_if(plan_.begin(), plan_.end(), [&](const FileFault& fault) {
    return fault.operation == operation && fault.callNumber == number;
  });
  if (planned == plan_.end())
    return nullptr;
  ++faultsInjected_;
  return &*planned;
}

IOCode ScriptedFileServices::Open(const char* name, Disposition disposition,
                                  const OpenBinding& binding, FileHandle& file) {
  // Counted before the script is asked, so a refused create is included.
  if (disposition == Disposition::CreateAlways)
    ++creates_;
  if (const FileFault* fault = Next(FileOperation::Open); fault && fault->code != 0)
    return fault->code;
  // Only an open that succeeds raises the count, as a failed one leaves no handle to close.
  const IOCode code = inner_.Open(name, disposition, binding, file);
  if (code == io_code::kNone)
    ++openHandles_;
  return code;
}

IOCode ScriptedFileServices::Read(FileHandle file, void* buffer, std::uint32_t size,
                                  std::uint32_t& transferred) {
  const FileFault* fault = Next(FileOperation::Read);
  // A planned failure returns with `transferred` untouched.
  if (fault && fault->code != 0)
    return fault->code;
  // The limit only lowers the request: with a limit of 5, a read of 8 bytes asks for 5 and a read
  // of 3 still asks for 3.
  if (fault && fault->transferLimit)
    size = std::min(size, *fault->transferLimit);
  return inner_.Read(file, buffer, size, transferred);
}

IOCode ScriptedFileServices::Write(FileHandle file, const void* buffer, std::uint32_t size,
                                   std::uint32_t& transferred) {
  const FileFault* fault = Next(FileOperation::Write);
  if (fault && fault->code != 0)
    return fault->code;
  if (fault && fault->transferLimit)
    size = std::min(size, *fault->transferLimit);
  return inner_.Write(file, buffer, size, transferred);
}

IOCode ScriptedFileServices::Seek(FileHandle file, std::int64_t offset) {
  if (const FileFault* fault = Next(FileOperation::Seek); fault && fault->code != 0)
    return fault->code;
  return inner_.Seek(file, offset);
}

IOCode ScriptedFileServices::Position(FileHandle file, std::int64_t& offset) {
  if (const FileFault* fault = Next(FileOperation::Position); fault && fault->code != 0)
    return fault->code;
  return inner_.Position(file, offset);
}

IOCode ScriptedFileServices::Length(FileHandle file, std::int64_t& length) {
  if (const FileFault* fault = Next(FileOperation::Length); fault && fault->code != 0)
    return fault->code;
  return inner_.Length(file, length);
}

IOCode ScriptedFileServices::BytesLeft(FileHandle file, std::int32_t& left) {
  if (const FileFault* fault = Next(FileOperation::BytesLeft); fault && fault->code != 0)
    return fault->code;
  return inner_.BytesLeft(file, left);
}

// A close is made even when it is planned to fail, so the test leaks no descriptor; the system
// releases a handle even when its close reports an error.
IOCode ScriptedFileServices::Close(FileHandle file) {
  const FileFault* fault = Next(FileOperation::Close);
  // Lowered whatever the close reports, so a planned failure does not show up as a handle left
  // open.
  --openHandles_;
  const IOCode code = inner_.Close(file);
  // A planned code hides the real result of the close.
  return fault && fault->code != 0 ? fault->code : code;
}

IOCode ScriptedFileServices::LockDataFile(const char* name, const LockRequest& request,
                                          DataFileLock& lock) {
  if (const FileFault* fault = Next(FileOperation::Lock); fault && fault->code != 0)
    return fault->code;  // no lock is taken
  // Files opened underneath for the lock do not pass through Open here, so Creates and OpenHandles
  // leave them out.
  return inner_.LockDataFile(name, request, lock);
}

// As with Close, the lock is released all the same, so the test leaves nothing held.
IOCode ScriptedFileServices::UnlockDataFile(DataFileLock& lock) {
  const FileFault* fault = Next(FileOperation::Unlock);
  const IOCode code = inner_.UnlockDataFile(lock);
  return fault && fault->code != 0 ? fault->code : code;
}

}  // namespace tf::test
