// Counting decorator: every call is passed on unchanged.
#include "tests/support/CountingFileServices.h"

namespace tf::test {

// Every method adds its call to `tally_` before handing it to `inner_`, so a call that fails is
// counted like one that succeeds, and the code and output arguments of `inner_` reach the caller
// untouched. Open and Close also keep the balance behind OpenHandles(): a successful open raises
// it and a close lowers it. Locking and unlocking leave that balance alone.
IOCode CountingFileServices::Open(const char* name, Disposition disposition,
                                  const FileIdentity* sameAs, FileHandle& file) {
  tally_.Add(FileOperation::Open);
  // Counted before the outcome is known, so a create that fails is still in `creates_`.
  if (disposition == Disposition::CreateAlways)
    ++creates_;
  const IOCode code = inner_.Open(name, disposition, sameAs, file);
  // Only code 0 raises the balance: two opens of which one fails, then one close, end at 0.
  if (code == 0)
    ++openHandles_;
  return code;
}

IOCode CountingFileServices::Read(FileHandle file, void* buffer, std::uint32_t size,
                                  std::uint32_t& transferred) {
  tally_.Add(FileOperation::Read);
  return inner_.Read(file, buffer, size, transferred);
}

IOCode CountingFileServices::Write(FileHandle file, const void* buffer, std::uint32_t size,
                                   std::uint32_t& transferred) {
  tally_.Add(FileOperation::Write);
  return inner_.Write(file, buffer, size, transferred);
}

IOCode CountingFileServices::Seek(FileHandle file, std::int64_t offset) {
  tally_.Add(FileOperation::Seek);
  return inner_.Seek(file, offset);
}

IOCode CountingFileServices::Position(FileHandle file, std::int64_t& offset) {
  tally_.Add(FileOperation::Position);
  return inner_.Position(file, offset);
}

IOCode CountingFileServices::Length(FileHandle file, std::int64_t& length) {
  tally_.Add(FileOperation::Length);
  return inner_.Length(file, length);
}

IOCode CountingFileServices::Close(FileHandle file) {
  tally_.Add(FileOperation::Close);
  --openHandles_;  // the system releases a handle even when its close reports an error
  return inner_.Close(file);
}

IOCode CountingFileServices::LockDataFile(const char* name, std::int32_t waitMilliseconds,
                                          DataFileLock& lock) {
  tally_.Add(FileOperation::Lock);
  return inner_.LockDataFile(name, waitMilliseconds, lock);
}

IOCode CountingFileServices::UnlockDataFile(const DataFileLock& lock) {
  tally_.Add(FileOperation::Unlock);
  return inner_.UnlockDataFile(lock);
}

}  // namespace tf::test
