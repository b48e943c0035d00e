// A file-services decorator that passes every call on and counts it: opens (and how many of
// them create), record reads and writes, seeks, position and length queries, closes, and the
// handles still open. Used to check how often a run touches the system.
#pragma once

#include <cstdint>

#include "platform/files/FileServices.h"
#include "tests/support/FileOperation.h"

namespace tf::test {

class CountingFileServices final : public FileServices {
 public:
  explicit CountingFileServices(FileServices& inner) : inner_(inner) {}

  std::int64_t Calls(FileOperation operation) const { return tally_.Calls(operation); }
  // Opens with Disposition::CreateAlways, a subset of Calls(Open).
  std::int64_t Creates() const { return creates_; }
  // Successful opens less closes: the handles this decorator has seen opened and not closed.
  std::int64_t OpenHandles() const { return openHandles_; }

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
  FileServices& inner_;
  FileCallTally tally_;
  std::int64_t creates_ = 0;
  std::int64_t openHandles_ = 0;
};

}  // namespace tf::test
