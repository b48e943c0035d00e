// Trace lines read like "write record 2 = 7", "read record 5: end of file", one per operation.
#include "cli/TracingFileServices.h"

#include <cinttypes>
#include <cstring>

namespace tf::cli {
namespace {

std::int32_t DecodeRecord(const void* bytes) {
  unsigned char b[4];
  std::memcpy(b, bytes, sizeof b);
  const std::uint32_t bits = std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 |
                             std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
  return static_cast<std::int32_t>(bits);
}

}  // namespace

platform::IOCode TracingFileServices::Report(platform::IOCode code) {
  if (code != 0)
    std::fprintf(log_, " -> failed, I/O code %" PRId32, code);
  std::fputc('\n', log_);
  return code;
}

platform::IOCode TracingFileServices::Open(const char* name, platform::Disposition disposition,
                                           platform::FileHandle& file) {
  const bool create = disposition == platform::Disposition::CreateAlways;
  std::fprintf(log_, "%s %s", create ? "create" : "open", name);
  position_ = 0;
  return Report(inner_.Open(name, disposition, file));
}

platform::IOCode TracingFileServices::Read(platform::FileHandle file, void* buffer,
                                           std::uint32_t size, std::uint32_t& transferred) {
  const std::int64_t record = RecordAt(position_);
  const platform::IOCode code = inner_.Read(file, buffer, size, transferred);
  if (code == 0)
    position_ += transferred;
  if (code == 0 && transferred == size && size == kRecordBytes) {
    std::fprintf(log_, "read record %" PRId64 " = %" PRId32, record, DecodeRecord(buffer));
  } else if (code == 0) {
    std::fprintf(log_, "read record %" PRId64 ": end of file", record);
  } else {
    std::fprintf(log_, "read record %" PRId64, record);
  }
  return Report(code);
}

platform::IOCode TracingFileServices::Write(platform::FileHandle file, const void* buffer,
                                            std::uint32_t size, std::uint32_t& transferred) {
  std::fprintf(log_, "write record %" PRId64 " = %" PRId32, RecordAt(position_),
               DecodeRecord(buffer));
  const platform::IOCode code = inner_.Write(file, buffer, size, transferred);
  if (code == 0)
    position_ += transferred;
  return Report(code);
}

platform::IOCode TracingFileServices::Seek(platform::FileHandle file, std::int64_t offset) {
  std::fprintf(log_, "seek to record %" PRId64, RecordAt(offset));
  const platform::IOCode code = inner_.Seek(file, offset);
  if (code == 0)
    position_ = offset;
  return Report(code);
}

platform::IOCode TracingFileServices::Position(platform::FileHandle file, std::int64_t& offset) {
  const platform::IOCode code = inner_.Position(file, offset);
  if (code == 0) {
    std::fprintf(log_, "at end? position record %" PRId64, RecordAt(offset));
  } else {
    std::fprintf(log_, "at end? position");
  }
  return Report(code);
}

platform::IOCode TracingFileServices::Length(platform::FileHandle file, std::int64_t& length) {
  const platform::IOCode code = inner_.Length(file, length);
  if (code == 0) {
    std::fprintf(log_, "at end? length %" PRId64 " records", RecordAt(length));
  } else {
    std::fprintf(log_, "at end? length");
  }
  return Report(code);
}

platform::IOCode TracingFileServices::Close(platform::FileHandle file) {
  std::fprintf(log_, "close");
  return Report(inner_.Close(file));
}

}  // namespace tf::cli
