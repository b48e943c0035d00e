// A file-services decorator that says on standard error that the run is waiting, when another
// run holds the data file's lock for more than a second; every call is passed on unchanged.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/files/FileServices.h"

namespace tf::cli {

class LockWaitNotice final : public FileServices {
 public:
  LockWaitNotice(FileServices& inner, std::FILE* log) : inner_(inner), log_(log) {}

  IOCode Open(const char* name, Disposition disposition, FileHandle& file) override {
    return inner_.Open(name, disposition, file);
  }
  IOCode Read(FileHandle file, void* buffer, std::uint32_t size,
              std::uint32_t& transferred) override {
    return inner_.Read(file, buffer, size, transferred);
  }
  IOCode Write(FileHandle file, const void* buffer, std::uint32_t size,
               std::uint32_t& transferred) override {
    return inner_.Write(file, buffer, size, transferred);
  }
  IOCode Seek(FileHandle file, std::int64_t offset) override { return inner_.Seek(file, offset); }
  IOCode Position(FileHandle file, std::int64_t& offset) override {
    return inner_.Position(file, offset);
  }
  IOCode Length(FileHandle file, std::int64_t& length) override {
    return inner_.Length(file, length);
  }
  IOCode Close(FileHandle file) override { return inner_.Close(file); }
  // An endless wait becomes a wait of one second, the notice, and then the endless wait.
  IOCode LockDataFile(const char* name, std::int32_t waitMilliseconds, LockHandle& lock) override;
  IOCode UnlockDataFile(LockHandle lock) override { return inner_.UnlockDataFile(lock); }

 private:
  FileServices& inner_;
  std::FILE* log_;
};

}  // namespace tf::cli
