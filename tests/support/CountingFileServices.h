// A file-services decorator that passes every call on and counts it: opens (and how many of
// them create), record reads and writes, seeks, position and length queries, closes, and the
// handles still open. Used to check how often a run touches the system.
#pragma once

#include <cstdint>

#include "platform/FileServices.h"
#include "tests/support/FileOperation.h"

namespace tf::test {

class CountingFileServices final : public platform::FileServices {
 public:
  explicit CountingFileServices(platform::FileServices& inner) : inner_(inner) {}

  std::int64_t Calls(FileOperation operation) const { return tally_.Calls(operation); }
  // Opens with Disposition::CreateAlways, a subset of Calls(Open).
  std::int64_t Creates() const { return creates_; }
  // Successful opens less closes: the handles this decorator has seen opened and not closed.
  std::int64_t OpenHandles() const { return openHandles_; }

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
  platform::FileServices& inner_;
  FileCallTally tally_;
  std::int64_t creates_ = 0;
  std::int64_t openHandles_ = 0;
};

}  // namespace tf::test
