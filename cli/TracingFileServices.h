// A file-services decorator that reports every record operation, with its record number and
// value, so a learner can watch the transform walk the file. It keeps its own copy of the
// position instead of asking the system, so tracing adds no system call to the data file.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/FileServices.h"

namespace tf::cli {

class TracingFileServices final : public platform::FileServices {
 public:
  TracingFileServices(platform::FileServices& inner, std::FILE* log) : inner_(inner), log_(log) {}

  platform::IOCode Open(const char* name, platform::Disposition disposition,
                        platform::FileHandle& file) override;
  platform::IOCode Read(platform::FileHandle file, void* buffer, std::uint32_t size,
                        std::uint32_t& transferred) override;
  platform::IOCode Write(platform::FileHandle file, const void* buffer, std::uint32_t size,
                         std::uint32_t& transferred) override;
  platform::IOCode Seek(platform::FileHandle file, std::int64_t offset) override;
  platform::IOCode Position(platform::FileHandle file, std::int64_t& offset) override;
  platform::IOCode Length(platform::FileHandle file, std::int64_t& length) override;
  platform::IOCode Close(platform::FileHandle file) override;

 private:
  platform::IOCode Report(platform::IOCode code);
  std::int64_t RecordAt(std::int64_t offset) const { return offset / kRecordBytes; }

  static constexpr std::int64_t kRecordBytes = 4;

  platform::FileServices& inner_;
  std::FILE* log_;
  std::int64_t position_ = 0;  // bytes, as the system keeps it for the open handle
};

}  // namespace tf::cli
