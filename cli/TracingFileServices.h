// A file-services decorator that reports every record operation, with its record number and
// value, so a learner can watch the transform walk the file. It keeps its own copy of the
// position instead of asking the system, so tracing adds no system call to the data file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/RecordBytes.h"
#include "platform/files/FileServices.h"

namespace tf::cli {

class TracingFileServices final : public FileServices {
 public:
  TracingFileServices(FileServices& inner, std::FILE* log) : inner_(inner), log_(log) {}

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
  // Prints what is still held back: a lock whose wait ran out, when the run ends there.
  void Finish();

 private:
  IOCode Report(IOCode code);
  std::int64_t RecordAt(std::int64_t offset) const { return offset / kRecordBytes; }

  FileServices& inner_;
  std::FILE* log_;
  std::int64_t position_ = 0;  // bytes, as the system keeps it for the open handle
  std::string pendingLock_;    // the line of the last lock call, until the next operation
  IOCode pendingCode_ = 0;     // and what it gave
};

}  // namespace tf::cli
