// File services that pass every call on to services chosen while the program runs: the
// system's, until a test puts others (a counting or fault-injecting decorator) in their place.
// The program's one file variable reaches the file through such a switch.
#pragma once

#include "platform/files/FileServices.h"

namespace tf {

class SwitchedFileServices final : public FileServices {
 public:
  // From the next call on, every call goes to `services`; nullptr gives the system's again.
  void Use(FileServices* services);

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
  FileServices* current_ = &SystemFileServices();
};

}  // namespace tf
