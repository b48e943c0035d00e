// The run lock as a run and a listing take it, over the system's file services and a real data
// file that another holder keeps locked for a while: a wait past its quiet first second is one
// lock call on one open of the file, with the notice between; and a listing's lock makes no
// data file that is missing by the time it opens it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "core/Exception.h"
#include "core/RecordFile.h"
#include "core/RunLock.h"
#include "core/Transform.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RowName.h"
#include "tests/support/ScriptedFileServices.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/VectorLines.h"

namespace tf::test {
namespace {

using ::tf::test::PrintTo;  // GoogleTest prints this file's rows by their names

// Runs `action` and gives back the code of the EInOutError it raises, or 0.
IOCode CodeRaisedBy(const std::function<void()>& action, std::string* message = nullptr) {
  try {
    action();
  } catch (const EInOutError& error) {
    if (message != nullptr)
      *message = error.Message();
    return error.Code();
  }
  return 0;
}

struct LockWaitRow {
  const char* name;
  std::int32_t waitMilliseconds;  // the run's
  std::int32_t heldMilliseconds;  // how long another run holds the file once the wait begins
  IOCode code;                    // what taking the lock raises; 0: it is taken
  int notices;                    // how often the run says that it waits
};

const LockWaitRow kLockWaits[] = {
    {"AsLongAsItTakes", kWaitForever, 1300, 0, 1},
    {"HeldPastTheWait", 1500, 2500, io_code::kSharingViolation, 1},
    {"LetGoWithinTheQuietSecond", kWaitForever, 300, 0, 0},
    // the window's wait is no longer than the quiet second: it never says that it waits
    {"TheWindowsWait", kWindowLockWaitMilliseconds, 1500, io_code::kSharingViolation, 0},
};

class RunLockWait : public TemporaryDirectoryTest,
                    public testing::WithParamInterface<LockWaitRow> {};

// Catches a wait past the quiet second made of two lock calls, each opening the file afresh, so
// that the second can reach another file than the first waited on.
TEST_P(RunLockWait, IsOneLockOfOneOpenWithTheNoticeBetween) {
  const LockWaitRow& row = GetParam();
  const std::string path = dir_.File("File.dat");
  DataFileLock held;
  ASSERT_EQ(SystemFileServices().LockDataFile(path.c_str(), 0, held), 0);
  ASSERT_TRUE(held.Held());
  std::thread otherRun([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(row.heldMilliseconds));
    static_cast<void>(SystemFileServices().UnlockDataFile(held));
  });
  ScriptedFileServices counting(SystemFileServices());
  TRecordFile file(counting);
  file.Associate(path);
  RunLockOptions options;
  options.request.waitMilliseconds = row.waitMilliseconds;
  int notices = 0;
  options.request.onWaiting = [&] { ++notices; };
  const IOCode code = CodeRaisedBy([&] { const RunLock lock(file, options); });
  otherRun.join();
  EXPECT_EQ(code, row.code);
  EXPECT_EQ(notices, row.notices);
  EXPECT_EQ(counting.Calls(FileOperation::Lock), 1);
  EXPECT_EQ(counting.Calls(FileOperation::Unlock), row.code == 0 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(RunLock, RunLockWait, testing::ValuesIn(kLockWaits), RowName());

struct RemovedBeforeTheLockRow {
  const char* name;
  const char* dataFile;  // in the test's folder
  const char* removed;   // removed right before the lock's open
  IOCode code;
  const char* message;
};

const RemovedBeforeTheLockRow kRemovedBeforeTheLock[] = {
    {"TheFile", "File.dat", "File.dat", io_code::kFileNotFound, "File not found"},
    {"ItsFolder", "sub/File.dat", "sub", io_code::kPathNotFound, "Invalid filename"},
};

class ListingRemovedBeforeTheLock : public TemporaryDirectoryTest,
                                    public testing::WithParamInterface<RemovedBeforeTheLockRow> {};

// A listing changes nothing, also when its file goes away as it starts: it fails as a listing
// of a missing file does. Catches a file looked for by name first: one removed between that look
// and the lock's open is made anew, empty, by the lock, and listed as no records.
TEST_P(ListingRemovedBeforeTheLock, FailsAsMissingAndMakesNothing) {
  const RemovedBeforeTheLockRow& row = GetParam();
  std::filesystem::create_directory(dir_.Path() / "sub");
  const std::string path = dir_.File(row.dataFile);
  WriteFileBytes(path, LittleEndianRecords({7}));
  ScriptedFileServices scripted(SystemFileServices());
  scripted.Before(FileOperation::Lock, 1,
                  [&] { std::filesystem::remove_all(dir_.Path() / row.removed); });
  TRecordFile file(scripted);
  VectorOutputLines output;
  std::string message;
  EXPECT_EQ(CodeRaisedBy([&] { ListDataFile(file, output, path, {}); }, &message), row.code);
  EXPECT_EQ(message, row.message);
  EXPECT_EQ(scripted.ActionsRun(), 1);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(output.Lines().empty());
  EXPECT_EQ(file.State(), FileState::Closed);
}

INSTANTIATE_TEST_SUITE_P(RunLock, ListingRemovedBeforeTheLock,
                         testing::ValuesIn(kRemovedBeforeTheLock), RowName());

struct RaisingCallbackRow {
  const char* name;
  bool keptBySystem;  // whether the system keeps the lock, or the run goes on unlocked
};

const RaisingCallbackRow kRaisingCallbacks[] = {
    {"TheNoticeOfNoLock", false},
    {"TheCheckOfTheDataFile", true},
};

// The system's services, but a lock it keeps is taken for one it does not (the file stays
// open and locked by this process all the same, as a lock the run goes on without would be).
class LockNotKept final : public FileServices {
 public:
  IOCode Open(const char* name, Disposition disposition, const OpenBinding& binding,
              FileHandle& file) override {
    return system_.Open(name, disposition, binding, file);
  }
  IOCode Read(FileHandle file, void* buffer, std::uint32_t size,
              std::uint32_t& transferred) override {
    return system_.Read(file, buffer, size, transferred);
  }
  IOCode Write(FileHandle file, const void* buffer, std::uint32_t size,
               std::uint32_t& transferred) override {
    return system_.Write(file, buffer, size, transferred);
  }
  IOCode Seek(FileHandle file, std::int64_t offset) override { return system_.Seek(file, offset); }
  IOCode Position(FileHandle file, std::int64_t& offset) override {
    return system_.Position(file, offset);
  }
  IOCode Length(FileHandle file, std::int64_t& length) override {
    return system_.Length(file, length);
  }
  IOCode BytesLeft(FileHandle file, std::int32_t& left) override {
    return system_.BytesLeft(file, left);
  }
  IOCode Close(FileHandle file) override { return system_.Close(file); }
  IOCode LockDataFile(const char* name, const LockRequest& request, DataFileLock& lock) override {
    const IOCode code = system_.LockDataFile(name, request, lock);
    if (code == 0) {
      lock.state = DataFileLock::State::NotKept;
      lock.reason = "no locks here";
    }
    return code;
  }
  IOCode UnlockDataFile(DataFileLock& lock) override { return system_.UnlockDataFile(lock); }

 private:
  FileServices& system_ = SystemFileServices();
};

class RunLockCallbackRaises : public TemporaryDirectoryTest,
                              public testing::WithParamInterface<RaisingCallbackRow> {};

// A run whose own callback raises once the lock's open is made lets that open go: another run
// takes the file at once. Catches a lock left held by its descriptor until the process ends.
TEST_P(RunLockCallbackRaises, LetsTheFileGo) {
  const RaisingCallbackRow& row = GetParam();
  const std::string path = dir_.File("File.dat");
  LockNotKept notKept;
  TRecordFile file(row.keptBySystem ? SystemFileServices() : notKept);
  file.Associate(path);
  RunLockOptions options;
  const auto raise = [] { throw Exception("the callback raised"); };
  if (row.keptBySystem)
    options.checkDataFile = [&](const DataFileLock&) { raise(); };
  else
    options.onUnlocked = [&](std::string_view) { raise(); };
  EXPECT_THROW({ const RunLock lock(file, options); }, Exception);
  DataFileLock next;
  EXPECT_EQ(SystemFileServices().LockDataFile(path.c_str(), 0, next), 0);
  EXPECT_TRUE(next.Held());
  EXPECT_EQ(SystemFileServices().UnlockDataFile(next), 0);
}

INSTANTIATE_TEST_SUITE_P(RunLock, RunLockCallbackRaises, testing::ValuesIn(kRaisingCallbacks),
                         RowName());

}  // namespace
}  // namespace tf::test
