// A file-services decorator that runs an action just before the Nth call of one operation and
// then makes the call: another process cutting or lengthening File.dat at an exact point of a
// run, or the descriptor table filling up right before an open.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/FileServices.h"
#include "tests/support/FileOperation.h"

namespace tf::test {

class CallHook final : public platform::FileServices {
 public:
  CallHook(platform::FileServices& inner, FileOperation operation, std::int64_t callNumber,
           std::function<void()> action)
      : inner_(inner), operation_(operation), callNumber_(callNumber), action_(std::move(action)) {}

  bool Fired() const { return fired_; }

  platform::IOCode Open(const char* name, platform::Disposition disposition,
                        platform::FileHandle& file) override {
    Before(FileOperation::Open);
    return inner_.Open(name, disposition, file);
  }
  platform::IOCode Read(platform::FileHandle file, void* buffer, std::uint32_t size,
                        std::uint32_t& transferred) override {
    Before(FileOperation::Read);
    return inner_.Read(file, buffer, size, transferred);
  }
  platform::IOCode Write(platform::FileHandle file, const void* buffer, std::uint32_t size,
                         std::uint32_t& transferred) override {
    Before(FileOperation::Write);
    return inner_.Write(file, buffer, size, transferred);
  }
  platform::IOCode Seek(platform::FileHandle file, std::int64_t offset) override {
    Before(FileOperation::Seek);
    return inner_.Seek(file, offset);
  }
  platform::IOCode Position(platform::FileHandle file, std::int64_t& offset) override {
    Before(FileOperation::Position);
    return inner_.Position(file, offset);
  }
  platform::IOCode Length(platform::FileHandle file, std::int64_t& length) override {
    Before(FileOperation::Length);
    return inner_.Length(file, length);
  }
  platform::IOCode Close(platform::FileHandle file) override {
    Before(FileOperation::Close);
    return inner_.Close(file);
  }

 private:
  void Before(FileOperation operation) {
    if (tally_.Add(operation) == callNumber_ && operation == operation_) {
      fired_ = true;
      action_();
    }
  }

  platform::FileServices& inner_;
  FileOperation operation_;
  std::int64_t callNumber_;
  std::function<void()> action_;
  FileCallTally tally_;
  bool fired_ = false;
};

}  // namespace tf::test
