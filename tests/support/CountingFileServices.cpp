// Counting decorator: every call is passed on unchanged.
#include "tests/support/CountingFileServices.h"

namespace tf::test {

platform::IOCode CountingFileServices::Open(const char* name, platform::Disposition disposition,
                                            platform::FileHandle& file) {
  tally_.Add(FileOperation::Open);
  if (disposition == platform::Disposition::CreateAlways)
    ++creates_;
  const platform::IOCode code = inner_.Open(name, disposition, file);
  if (code == 0)
    ++openHandles_;
  return code;
}

platform::IOCode CountingFileServices::Read(platform::FileHandle file, void* buffer,
                                            std::uint32_t size, std::uint32_t& transferred) {
  tally_.Add(FileOperation::Read);
  return inner_.Read(file, buffer, size, transferred);
}

platform::IOCode CountingFileServices::Write(platform::FileHandle file, const void* buffer,
                                             std::uint32_t size, std::uint32_t& transferred) {
  tally_.Add(FileOperation::Write);
  return inner_.Write(file, buffer, size, transferred);
}

platform::IOCode CountingFileServices::Seek(platform::FileHandle file, std::int64_t offset) {
  tally_.Add(FileOperation::Seek);
  return inner_.Seek(file, offset);
}

platform::IOCode CountingFileServices::Position(platform::FileHandle file, std::int64_t& offset) {
  tally_.Add(FileOperation::Position);
  return inner_.Position(file, offset);
}

platform::IOCode CountingFileServices::Length(platform::FileHandle file, std::int64_t& length) {
  tally_.Add(FileOperation::Length);
  return inner_.Length(file, length);
}

platform::IOCode CountingFileServices::Close(platform::FileHandle file) {
  tally_.Add(FileOperation::Close);
  --openHandles_;  // the system releases a handle even when its close reports an error
  return inner_.Close(file);
}

}  // namespace tf::test
