// A file-services decorator that runs an action just before the Nth call of one operation and
// then makes the call: another process cutting or lengthening File.dat at an exact point of a
// run, or the descriptor table filling up right before an open.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/files/FileServices.h"
#include "tests/support/FileOperation.h"

namespace tf::test {

// Each override passes its operation to Before and then forwards its arguments untouched, so
// results and transfer counts are those of inner_. The hook alters a run only through what the
// action does to the world around it. It can stand in front of any other FileServices, which must
// outlive it because only a reference is kept.
class CallHook final : public FileServices {
 public:
  CallHook(FileServices& inner, FileOperation operation, std::int64_t callNumber,
           std::function<void()> action)
      : inner_(inner), operation_(operation), callNumber_(callNumber), action_(std::move(action)) {}

  // Lets a test tell a run that reached the chosen call from one that ended earlier; once true it
  // stays true.
  bool Fired() const { return fired_; }

  IOCode Open(const char* name, Disposition disposition, const FileIdentity* sameAs,
              FileHandle& file) override {
    Before(FileOperation::Open);
    return inner_.Open(name, disposition, sameAs, file);
  }
  IOCode Read(FileHandle file, void* buffer, std::uint32_t size,
              std::uint32_t& transferred) override {
    Before(FileOperation::Read);
    return inner_.Read(file, buffer, size, transferred);
  }
  IOCode Write(FileHandle file, const void* buffer, std::uint32_t size,
               std::uint32_t& transferred) override {
    Before(FileOperation::Write);
    return inner_.Write(file, buffer, size, transferred);
  }
  IOCode Seek(FileHandle file, std::int64_t offset) override {
    Before(FileOperation::Seek);
    return inner_.Seek(file, offset);
  }
  IOCode Position(FileHandle file, std::int64_t& offset) override {
    Before(FileOperation::Position);
    return inner_.Position(file, offset);
  }
  IOCode Length(FileHandle file, std::int64_t& length) override {
    Before(FileOperation::Length);
    return inner_.Length(file, length);
  }
  IOCode Close(FileHandle file) override {
    Before(FileOperation::Close);
    return inner_.Close(file);
  }
  // The action runs before inner_ starts to wait for the lock, not once the lock is held.
  IOCode LockDataFile(const char* name, std::int32_t waitMilliseconds,
                      DataFileLock& lock) override {
    Before(FileOperation::Lock);
    return inner_.LockDataFile(name, waitMilliseconds, lock);
  }
  IOCode UnlockDataFile(const DataFileLock& lock) override {
    Before(FileOperation::Unlock);
    return inner_.UnlockDataFile(lock);
  }

 private:
  void Before(FileOperation operation) {
    // Add stands left of && so that it runs on every call, whatever the operation.
    if (tally_.Add(operation) == callNumber_ && operation == operation_) {
      // Set before the action runs, so Fired() holds even if action_ throws, as an empty
      // std::function does.
      fired_ = true;
      action_();
    }
  }

  FileServices& inner_;
  FileOperation operation_;
  std::int64_t callNumber_;
  std::function<void()> action_;
  FileCallTally tally_;
  bool fired_ = false;
};

}  // namespace tf::test
