// The POSIX file-services backend: the errno translation, EINTR retried inside the backend,
// failures of each call reported as their Windows codes, short transfers reported as counts,
// and the open flags, over a scripted system-call table and a real temporary directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include "core/Exception.h"
#include "core/RecordFile.h"
#include "core/Transform.h"
#include "platform/files/FailureReason.h"
#include "platform/files/posix/PosixFileServices.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FileOperation.h"
#include "tests/support/OpenDescriptors.h"
#include "tests/support/PosixCallScript.h"
#include "tests/support/RefusedCreate.h"
#include "tests/support/RowName.h"
#include "tests/support/RunLockByte.h"
#include "tests/support/ScriptedFileServices.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/VectorLines.h"

namespace tf::test {
namespace {

using ::tf::test::PrintTo;  // GoogleTest prints this file's rows by their names

using posix::PosixFileServices;
using posix::WindowsCodeFromErrno;

TEST(WindowsCodeFromErrno, MapsTheErrorsThatTheCodeTableNames) {
  struct Row {
    int error;
    IOCode code;
  };
  constexpr std::array rows{
      Row{ENOENT, 2},
      Row{ENOTDIR, 3},
      Row{ENAMETOOLONG, 3},
      Row{EMFILE, 4},
      Row{ENFILE, 4},
      Row{EACCES, 5},
      Row{EPERM, 5},
      Row{EROFS, 5},
      Row{EISDIR, 5},
      Row{ENOSPC, 112},
      Row{EDQUOT, 112},
      // without a row of its own an errno keeps its value above the Windows numbers
      Row{EPROTO, 0x20000000 | EPROTO},
      Row{ENOLINK, 0x20000000 | ENOLINK},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.error);
    EXPECT_EQ(WindowsCodeFromErrno(row.error), row.code);
  }
}

// A backend over the scripted calls and one real file "data" holding 8 bytes, open in handle_
// unless the test closes it.
class PosixBackendTest : public TemporaryDirectoryTest {
 protected:
  void SetUp() override {
    WriteFileBytes(path_, {1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_EQ(services_.Open(path_.c_str(), Disposition::OpenExisting, {}, handle_), 0);
  }
  void TearDown() override {
    if (handle_ != kNoFile)
      ::close(static_cast<int>(handle_));
  }

  // One call of `operation` on handle_; an Open replaces handle_ with a new one.
  IOCode Perform(FileOperation operation) {
    std::uint8_t buffer[4] = {9, 9, 9, 9};
    std::uint32_t transferred = 0;
    std::int64_t value = 0;
    switch (operation) {
      case FileOperation::Open: {
        FileHandle reopened = kNoFile;
        const IOCode code = services_.Open(path_.c_str(), Disposition::OpenExisting, {}, reopened);
        if (reopened != kNoFile) {
          ::close(static_cast<int>(handle_));
          handle_ = reopened;
        }
        return code;
      }
      case FileOperation::Read:
        return services_.Read(handle_, buffer, 4, transferred);
      case FileOperation::Write:
        return services_.Write(handle_, buffer, 4, transferred);
      case FileOperation::Seek:
        return services_.Seek(handle_, 4);
      case FileOperation::Position:
        return services_.Position(handle_, value);
      case FileOperation::Length:
        return services_.Length(handle_, value);
      case FileOperation::BytesLeft: {
        std::int32_t left = 0;
        return services_.BytesLeft(handle_, left);
      }
      case FileOperation::Close: {
        const IOCode code = services_.Close(handle_);
        handle_ = kNoFile;
        return code;
      }
      case FileOperation::Lock: {
        const IOCode code = services_.LockDataFile(path_.c_str(), kWaitForever, lock_);
        if (lock_.file != kNoFile)
          ::close(static_cast<int>(lock_.file));
        return code;
      }
      case FileOperation::Unlock: {
        if (services_.LockDataFile(path_.c_str(), kWaitForever, lock_) != 0)
          return -1;
        return services_.UnlockDataFile(lock_);
      }
    }
    return -1;
  }

  std::string path_ = dir_.File("data");
  PosixCallScript script_;
  PosixFileServices services_{PosixCallScript::Table()};
  FileHandle handle_ = kNoFile;
  DataFileLock lock_;  // what the last Lock gave
};

struct CallRow {
  const char* name;
  FileOperation operation;
  PosixCall call;
  int made = 1;  // calls of it the operation makes when none is interrupted
};

constexpr std::array kRetriedCalls{
    CallRow{"Open", FileOperation::Open, PosixCall::Open},
    CallRow{"OpenFileTypeCheck", FileOperation::Open, PosixCall::Fstat},
    CallRow{"OpenBlockingRestored", FileOperation::Open, PosixCall::Fcntl},
    CallRow{"LockOpen", FileOperation::Lock, PosixCall::Open},
    // the file type check, and the length once the lock is held
    CallRow{"LockFileTypeCheckAndLength", FileOperation::Lock, PosixCall::Fstat, 2},
    CallRow{"LockWait", FileOperation::Lock, PosixCall::LockRange},
    CallRow{"Read", FileOperation::Read, PosixCall::Read},
    CallRow{"Write", FileOperation::Write, PosixCall::Write},
    CallRow{"Seek", FileOperation::Seek, PosixCall::Lseek},
    CallRow{"Position", FileOperation::Position, PosixCall::Lseek},
    CallRow{"Length", FileOperation::Length, PosixCall::Fstat},
    CallRow{"BytesLeft", FileOperation::BytesLeft, PosixCall::Ioctl},
};

class InterruptedCall : public PosixBackendTest, public testing::WithParamInterface<CallRow> {};

TEST_P(InterruptedCall, IsRetriedUntilItCompletes) {
  const CallRow& row = GetParam();
  const int before = script_.Calls(row.call);
  script_.Fail(row.call, EINTR, 2);
  EXPECT_EQ(Perform(row.operation), 0);
  EXPECT_EQ(script_.Calls(row.call) - before, 2 + row.made);
}

INSTANTIATE_TEST_SUITE_P(PosixBackend, InterruptedCall, testing::ValuesIn(kRetriedCalls),
                         RowName());

TEST_F(PosixBackendTest, InterruptedCloseIsNotRetriedAndCountsAsDone) {
  // The descriptor is gone after an interrupted close on Linux; a second close could hit a
  // descriptor that another open reused meanwhile.
  script_.Fail(PosixCall::Close, EINTR);
  EXPECT_EQ(Perform(FileOperation::Close), 0);
  EXPECT_EQ(script_.Calls(PosixCall::Close), 1);
}

struct FailureRow {
  const char* name;
  FileOperation operation;
  PosixCall call;
  int error;
  IOCode code;
};

constexpr std::array kFailures{
    FailureRow{"OpenDenied", FileOperation::Open, PosixCall::Open, EACCES, 5},
    FailureRow{"OpenTooManyFiles", FileOperation::Open, PosixCall::Open, EMFILE, 4},
    FailureRow{"OpenFileTypeCheckFails", FileOperation::Open, PosixCall::Fstat, EIO, 1117},
    FailureRow{"ReadDeviceError", FileOperation::Read, PosixCall::Read, EIO, 1117},
    FailureRow{"WriteDiskFull", FileOperation::Write, PosixCall::Write, ENOSPC, 112},
    FailureRow{"WriteQuota", FileOperation::Write, PosixCall::Write, EDQUOT, 112},
    FailureRow{"WriteUnmapped", FileOperation::Write, PosixCall::Write, EPROTO,
               0x20000000 | EPROTO},
    FailureRow{"SeekInvalid", FileOperation::Seek, PosixCall::Lseek, EINVAL, 87},
    FailureRow{"PositionBadHandle", FileOperation::Position, PosixCall::Lseek, EBADF, 6},
    FailureRow{"LengthDeviceError", FileOperation::Length, PosixCall::Fstat, EIO, 1117},
    FailureRow{"BytesLeftBadHandle", FileOperation::BytesLeft, PosixCall::Ioctl, EBADF, 6},
    // No such query for this file: the record layer asks for position and length instead.
    FailureRow{"BytesLeftNotAnswered", FileOperation::BytesLeft, PosixCall::Ioctl, ENOTTY,
               io_code::kNotSupported},
    FailureRow{"CloseDeviceError", FileOperation::Close, PosixCall::Close, EIO, 1117},
    // A lease on the file: the open is tried again within its wait (Lock: kWaitForever), never
    // made blocking (OpenThatWaitsForNoLease below: one that does not wait).
    FailureRow{"LockOpenMeetsALease", FileOperation::Lock, PosixCall::Open, EWOULDBLOCK, 0},
    // The lock's open is the run's first open of the data file: its failure is the run's, with
    // the code the create's open would have had.
    FailureRow{"LockFileNotWritable", FileOperation::Lock, PosixCall::Open, EACCES, 5},
    FailureRow{"LockTooManyFiles", FileOperation::Lock, PosixCall::Open, EMFILE, 4},
    FailureRow{"LockDeviceError", FileOperation::Lock, PosixCall::Open, EIO, 1117},
    FailureRow{"LockFileTypeCheckFails", FileOperation::Lock, PosixCall::Fstat, EIO, 1117},
    // A file system that keeps no locks, or refuses one: the run goes on without the lock.
    FailureRow{"LockNotKeptByTheFileSystem", FileOperation::Lock, PosixCall::LockRange, ENOLCK, 0},
    FailureRow{"LockRefusedByTheFileSystem", FileOperation::Lock, PosixCall::LockRange, EIO, 0},
    FailureRow{"UnlockDeviceError", FileOperation::Unlock, PosixCall::Close, EIO, 1117},
};

// An open that fails with ENOENT, and what the look at the name's folder then finds.
struct MissingRow {
  const char* name;
  int folderError;  // 0: the folder's stat is the real one (the folder is there)
  IOCode code;
};

constexpr std::array kMissing{
    MissingRow{"FolderThere_FileMissing", 0, 2},
    MissingRow{"FolderMissing", ENOENT, 3},
    MissingRow{"FolderAboveIsAFile", ENOTDIR, 3},
    // The folder cannot be looked at: the file stays the part the open reported missing.
    MissingRow{"FolderNotSearchable", EACCES, 2},
    MissingRow{"FolderLookFails", EIO, 2},
};

class MissingOnOpen : public PosixBackendTest, public testing::WithParamInterface<MissingRow> {};

TEST_P(MissingOnOpen, TellsAMissingFolderFromAMissingFile) {
  const MissingRow& row = GetParam();
  script_.Fail(PosixCall::Open, ENOENT);
  if (row.folderError != 0)
    script_.Fail(PosixCall::Stat, row.folderError);
  EXPECT_EQ(Perform(FileOperation::Open), row.code);
  EXPECT_EQ(script_.Calls(PosixCall::Stat), 1);
}

TEST_P(MissingOnOpen, GivesTheOpensOwnReasonNotTheLookAtTheFolders) {
  const MissingRow& row = GetParam();
  script_.Fail(PosixCall::Open, ENOENT);
  if (row.folderError != 0)
    script_.Fail(PosixCall::Stat, row.folderError);
  RememberOwnReason(row.code, OwnReason::DataFileReplaced);
  ASSERT_EQ(Perform(FileOperation::Open), row.code);
  EXPECT_EQ(FailureReason(row.code), std::strerror(ENOENT));
}

INSTANTIATE_TEST_SUITE_P(PosixBackend, MissingOnOpen, testing::ValuesIn(kMissing), RowName());

TEST_F(PosixBackendTest, InterruptedLookAtTheFolderIsRetried) {
  script_.Fail(PosixCall::Open, ENOENT);
  script_.Fail(PosixCall::Stat, EINTR);
  script_.Fail(PosixCall::Stat, ENOENT);
  EXPECT_EQ(Perform(FileOperation::Open), 3);
}

class FailingCall : public PosixBackendTest, public testing::WithParamInterface<FailureRow> {};

TEST_P(FailingCall, ReportsTheMappedCode) {
  const FailureRow& row = GetParam();
  script_.Fail(row.call, row.error);
  EXPECT_EQ(Perform(row.operation), row.code);
}

// The companion adds the system's text to the code's; the code alone would say "I/O error
// 1117" for an EIO.
TEST_P(FailingCall, RemembersTheErrnoAsTheReason) {
  const FailureRow& row = GetParam();
  script_.Fail(row.call, row.error);
  // Pre-set to a reason this failure would never give, so a backend that remembers nothing
  // is caught even where an earlier row left the same code.
  RememberOwnReason(row.code, OwnReason::DataFileReplaced);
  const IOCode code = Perform(row.operation);
  ASSERT_EQ(code, row.code);
  if (code != 0) {
    EXPECT_EQ(FailureReason(code), std::strerror(row.error));
  }
}

INSTANTIATE_TEST_SUITE_P(PosixBackend, FailingCall, testing::ValuesIn(kFailures), RowName());

// An open that meets a lease and may not wait for its break fails as behind a held lock, with a
// reason of the services' own: the system's text for EWOULDBLOCK says nothing of a lease.
TEST_F(PosixBackendTest, OpenThatWaitsForNoLeaseFailsWithTheSharingViolation) {
  const int before = script_.Calls(PosixCall::Open);
  script_.Fail(PosixCall::Open, EWOULDBLOCK);
  EXPECT_EQ(Perform(FileOperation::Open), io_code::kSharingViolation);
  EXPECT_EQ(FailureReason(io_code::kSharingViolation),
            "another program holds a lease on the data file");
  EXPECT_EQ(script_.Calls(PosixCall::Open) - before, 1);
}

TEST_F(PosixBackendTest, ShortReadIsASuccessWithTheCountTransferred) {
  script_.Limit(PosixCall::Read, 3);
  std::uint8_t buffer[4] = {0, 0, 0, 0};
  std::uint32_t transferred = 99;
  EXPECT_EQ(services_.Read(handle_, buffer, 4, transferred), 0);
  EXPECT_EQ(transferred, 3U);
  EXPECT_EQ(buffer[2], 3);
}

TEST_F(PosixBackendTest, ShortWriteIsASuccessWithTheCountTransferred) {
  script_.Limit(PosixCall::Write, 2);
  const std::uint8_t bytes[4] = {0xAA, 0xBB, 0xCC, 0xDD};
  std::uint32_t transferred = 99;
  EXPECT_EQ(services_.Write(handle_, bytes, 4, transferred), 0);
  EXPECT_EQ(transferred, 2U);
  EXPECT_EQ(ReadFileBytes(path_), (Bytes{0xAA, 0xBB, 3, 4, 5, 6, 7, 8}));
}

TEST_F(PosixBackendTest, ReadAtTheEndTransfersNothing) {
  ASSERT_EQ(services_.Seek(handle_, 8), 0);
  std::uint8_t buffer[4] = {};
  std::uint32_t transferred = 99;
  EXPECT_EQ(services_.Read(handle_, buffer, 4, transferred), 0);
  EXPECT_EQ(transferred, 0U);
}

TEST_F(PosixBackendTest, SeekPastTheEndIsAcceptedAndChangesNoLength) {
  EXPECT_EQ(services_.Seek(handle_, 1000), 0);
  std::int64_t position = -1;
  std::int64_t length = -1;
  EXPECT_EQ(services_.Position(handle_, position), 0);
  EXPECT_EQ(services_.Length(handle_, length), 0);
  EXPECT_EQ(position, 1000);
  EXPECT_EQ(length, 8);
}

TEST_F(PosixBackendTest, OpenedHandlesAreClosedOnExec) {
  // A program that the user starts from the window must not inherit the data file.
  const int flags = ::fcntl(static_cast<int>(handle_), F_GETFD);
  ASSERT_NE(flags, -1);
  EXPECT_NE(flags & FD_CLOEXEC, 0);
}

TEST_F(PosixBackendTest, KeptHandlesBlockAgain) {
  // The open is made non-blocking so that a FIFO cannot stop it; the regular file it keeps
  // must not stay so.
  const int flags = ::fcntl(static_cast<int>(handle_), F_GETFL);
  ASSERT_NE(flags, -1);
  EXPECT_EQ(flags & O_NONBLOCK, 0);
}

// The data file's opens ask that reads leave its access time alone, and keep that once the
// blocking flag is cleared (F_SETFL sets both); on someone else's file, which refuses it with
// EPERM, the open is made again without it.
TEST_F(PosixBackendTest, KeptHandlesLeaveTheAccessTimeAlone) {
  DataFileLock lock;
  ASSERT_EQ(services_.LockDataFile(path_.c_str(), 0, lock), 0);
  for (const FileHandle file : {handle_, lock.file}) {
    const int flags = ::fcntl(static_cast<int>(file), F_GETFL);
    ASSERT_NE(flags, -1);
    EXPECT_NE(flags & O_NOATIME, 0);
  }
  EXPECT_EQ(services_.UnlockDataFile(lock), 0);
}

TEST_F(PosixBackendTest, OpenOfAFileThatRefusesNoAccessTimeIsMadeWithout) {
  struct Row {
    int refusals;  // opens failing with EPERM
    IOCode code;
    int opens;
  };
  // The second EPERM is the file's own refusal (an immutable file, say), reported as such.
  for (const Row row : {Row{1, 0, 2}, Row{2, 5, 2}}) {
    SCOPED_TRACE(row.refusals);
    const int before = script_.Calls(PosixCall::Open);
    script_.Fail(PosixCall::Open, EPERM, row.refusals);
    FileHandle file = kNoFile;
    EXPECT_EQ(services_.Open(path_.c_str(), Disposition::OpenExisting, {}, file), row.code);
    EXPECT_EQ(script_.Calls(PosixCall::Open) - before, row.opens);
    if (file != kNoFile) {
      const int flags = ::fcntl(static_cast<int>(file), F_GETFL);
      EXPECT_EQ(flags & (O_NOATIME | O_NONBLOCK), 0);
      ::close(static_cast<int>(file));
    }
  }
}

// FIONREAD on a regular file: the length less the position, negative past the end, and only
// the low 32 bits of it when it does not fit (a sparse file 4 GiB and 8 bytes long).
TEST_F(PosixBackendTest, BytesLeftIsTheLengthLessThePositionInThirtyTwoBits) {
  struct Row {
    std::int64_t length;
    std::int64_t position;
    std::int32_t left;
  };
  constexpr std::int64_t k4GiB = std::int64_t{1} << 32;
  const std::array rows{Row{8, 0, 8},       Row{8, 6, 2},         Row{8, 8, 0},
                        Row{8, 1000, -992}, Row{k4GiB + 8, 0, 8}, Row{k4GiB + 8, 4, 4}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.length);
    SCOPED_TRACE(row.position);
    ASSERT_EQ(::ftruncate(static_cast<int>(handle_), row.length), 0);
    ASSERT_EQ(services_.Seek(handle_, row.position), 0);
    std::int32_t left = 12345;
    EXPECT_EQ(services_.BytesLeft(handle_, left), 0);
    EXPECT_EQ(left, row.left);
  }
}

// Anything but a regular file is refused at the open, with 5, and no descriptor is kept: a FIFO
// (which would block the first read past the records for good, and the open itself when it has
// no writer), character devices (endless records, or none), a link to one, and a socket.
TEST_F(PosixBackendTest, OpenOfAnythingButARegularFileIsRefused) {
  const std::filesystem::path dir = dir_.Path();
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0666), 0);
  std::filesystem::create_symlink("/dev/zero", dir / "zero");
  std::filesystem::create_symlink("/dev/urandom", dir / "urandom");
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_NE(listener, -1);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = (dir / "socket").string();
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  const std::int64_t descriptorsBefore = OpenDescriptorCount();
  for (const std::string path : {dir / "fifo", dir / "zero", dir / "urandom", dir / "socket",
                                 std::filesystem::path("/dev/null")}) {
    for (const Disposition disposition :
         {Disposition::CreateAlways, Disposition::OpenExisting, Disposition::ReadExisting}) {
      SCOPED_TRACE(path + " disposition " + std::to_string(static_cast<int>(disposition)));
      FileHandle file = kNoFile;
      EXPECT_EQ(services_.Open(path.c_str(), disposition, {}, file), 5);
      EXPECT_EQ(file, kNoFile);
      // A socket is refused by the open itself, with the system's reason.
      EXPECT_EQ(FailureReason(5),
                path.ends_with("socket") ? std::strerror(ENXIO) : "not a regular file");
    }
  }
  EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);
  ::close(listener);
}

// The run lock is held on the data file itself: every name that reaches the locked file (a
// symbolic link, a hard link, another spelling of its folder) meets it, and no other file does,
// even in the same folder. Catches a lock on the folder: links from other folders running
// together and a second data file in the folder waiting.
struct LockReachRow {
  const char* name;
  const char* reachedBy;  // a path in the test's folder, made to reach "data" or not
  IOCode code;            // of a second lock that does not wait
};

constexpr std::array kLockReaches{
    LockReachRow{"TheSameName", "data", io_code::kSharingViolation},
    LockReachRow{"ASymbolicLink", "link", io_code::kSharingViolation},
    LockReachRow{"AHardLink", "hard", io_code::kSharingViolation},
    LockReachRow{"AnotherSpellingOfTheFolder", "./sub/../data", io_code::kSharingViolation},
    LockReachRow{"AnotherFileOfTheFolder", "other", io_code::kNone},
};

class LockReach : public PosixBackendTest, public testing::WithParamInterface<LockReachRow> {};

TEST_P(LockReach, MeetsTheLockOfTheFileItReaches) {
  const LockReachRow& row = GetParam();
  const std::filesystem::path dir = dir_.Path();
  std::filesystem::create_symlink(path_, dir / "link");
  std::filesystem::create_hard_link(path_, dir / "hard");
  std::filesystem::create_directory(dir / "sub");
  DataFileLock held;
  ASSERT_EQ(services_.LockDataFile(path_.c_str(), 0, held), 0);
  ASSERT_TRUE(held.Held());
  DataFileLock second;
  const std::string reached = (dir / row.reachedBy).string();
  EXPECT_EQ(services_.LockDataFile(reached.c_str(), 0, second), row.code);
  EXPECT_EQ(second.file != kNoFile, row.code == 0);
  if (row.code != 0) {
    EXPECT_EQ(FailureReason(row.code), "another run holds the data file");
  }
  EXPECT_EQ(services_.UnlockDataFile(second), 0);
  EXPECT_EQ(services_.UnlockDataFile(held), 0);
  // Released: the same name takes it again.
  ASSERT_EQ(services_.LockDataFile(reached.c_str(), 0, second), 0);
  EXPECT_TRUE(second.Held());
  EXPECT_EQ(services_.UnlockDataFile(second), 0);
}

INSTANTIATE_TEST_SUITE_P(PosixBackend, LockReach, testing::ValuesIn(kLockReaches), RowName());

// What the release does with a data file that the lock's open made: it is removed again, unless
// the run's create took it over, something was written to it, or the name no longer reaches it
// itself; a file that was there before is never removed, nor cut by the lock. Catches a run that
// fails between the lock and its create and leaves the file that the lock's open made.
enum class Meanwhile {
  Nothing,
  TakenOverByTheCreate,
  Written,
  NameGivenToAnotherFile,
  NameMadeALink
};

struct MadeFileRow {
  const char* name;
  bool there;  // the file was there before the lock
  Meanwhile meanwhile;
  bool removed;
};

constexpr std::array kMadeFiles{
    MadeFileRow{"MadeAndNeverTakenOver", false, Meanwhile::Nothing, true},
    MadeFileRow{"MadeAndTakenOverByTheCreate", false, Meanwhile::TakenOverByTheCreate, false},
    MadeFileRow{"MadeAndWrittenMeanwhile", false, Meanwhile::Written, false},
    MadeFileRow{"MadeAndItsNameGivenToAnotherFile", false, Meanwhile::NameGivenToAnotherFile,
                false},
    MadeFileRow{"MadeAndItsNameMadeALinkToIt", false, Meanwhile::NameMadeALink, false},
    MadeFileRow{"ThereBefore", true, Meanwhile::Nothing, false},
};

class MadeFile : public PosixBackendTest, public testing::WithParamInterface<MadeFileRow> {};

TEST_P(MadeFile, IsRemovedByTheReleaseOnlyWhileItIsStillTheLocksOwnAndEmpty) {
  const MadeFileRow& row = GetParam();
  const std::filesystem::path name = dir_.Path() / "new.dat";
  const std::filesystem::path moved = dir_.Path() / "moved.dat";
  if (row.there)
    WriteFileBytes(name, {1, 2, 3});
  DataFileLock lock;
  ASSERT_EQ(services_.LockDataFile(name.c_str(), 0, lock), 0);
  ASSERT_TRUE(lock.Held());
  EXPECT_EQ(lock.madeAs.empty(), row.there);
  EXPECT_EQ(ReadFileBytes(name).size(), row.there ? 3U : 0U) << "the lock cut nothing";
  switch (row.meanwhile) {
    case Meanwhile::Nothing:
      break;
    case Meanwhile::TakenOverByTheCreate:
      lock.madeAs.clear();
      break;
    case Meanwhile::Written:
      WriteFileBytes(name, {4});
      break;
    case Meanwhile::NameGivenToAnotherFile:
      WriteFileBytes(moved, {});
      std::filesystem::rename(moved, name);
      break;
    case Meanwhile::NameMadeALink:
      std::filesystem::rename(name, moved);
      std::filesystem::create_symlink(moved, name);
      break;
  }
  EXPECT_EQ(services_.UnlockDataFile(lock), 0);
  EXPECT_EQ(!std::filesystem::exists(std::filesystem::symlink_status(name)), row.removed);
}

INSTANTIATE_TEST_SUITE_P(PosixBackend, MadeFile, testing::ValuesIn(kMadeFiles), RowName());

// A run that fails at its create leaves the file its lock made only when the removal itself
// fails; the run still fails with its own code and message, and the release tells which file is
// left and why. A name that reaches nothing any more has nothing to remove and is not told.
// Catches a removal whose failure is dropped without a word, or that replaces the run's failure.
struct MadeFileLeftRow {
  const char* name;
  PosixCall failing;  // the removal's call that fails, with `error` (0: nothing fails)
  int error;
  bool left;           // the file is there after the run
  const char* reason;  // what the run is told; empty: nothing
};

constexpr std::array kMadeFilesLeft{
    MadeFileLeftRow{"Removed", PosixCall::Unlink, 0, false, ""},
    MadeFileLeftRow{"UnlinkRefused", PosixCall::Unlink, EACCES, true, "Permission denied"},
    MadeFileLeftRow{"UnlinkOnAReadOnlyFileSystem", PosixCall::Unlink, EROFS, true,
                    "Read-only file system"},
    MadeFileLeftRow{"LookFails", PosixCall::Lstat, EIO, true, "Input/output error"},
    MadeFileLeftRow{"NameGoneBeforeTheUnlink", PosixCall::Unlink, ENOENT, true, ""},
};

class MadeFileLeft : public PosixBackendTest,
                     public testing::WithParamInterface<MadeFileLeftRow> {};

TEST_P(MadeFileLeft, IsToldAndTheRunKeepsItsOwnFailure) {
  const MadeFileLeftRow& row = GetParam();
  const std::string name = dir_.File("new.dat");
  if (row.error != 0)
    script_.Fail(row.failing, row.error);
  const RefusedCreateRun run = RunWithTheCreateRefused(services_, name);
  EXPECT_EQ(run.code, io_code::kAccessDenied);
  EXPECT_EQ(run.message, "File access denied");
  EXPECT_EQ(std::filesystem::exists(name), row.left);
  EXPECT_EQ(run.toldReason, row.reason);
  EXPECT_EQ(run.toldName, *row.reason != '\0' ? name : "(not told)");
}

INSTANTIATE_TEST_SUITE_P(PosixBackend, MadeFileLeft, testing::ValuesIn(kMadeFilesLeft), RowName());

// The length the lock gives is the one the file has once no other run holds it: a run that
// waited must see what the run before it left, not what was there when it began to wait.
TEST_F(PosixBackendTest, LockGivesTheLengthTheFileHasWhenTheWaitEnds) {
  const int other = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_NE(other, -1);
  ASSERT_EQ(LockRunLockByte(other, LockOwner::OpenFile), 0);
  ssize_t written = -1;
  std::thread otherRun([other, &written] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const unsigned char record[4] = {9, 0, 0, 0};
    written = ::write(other, record, sizeof record);
    ::close(other);  // releases its lock
  });
  DataFileLock lock;
  const IOCode code = services_.LockDataFile(path_.c_str(), kWaitForever, lock);
  otherRun.join();
  ASSERT_EQ(written, 4);
  ASSERT_EQ(code, 0);
  EXPECT_TRUE(lock.Held());
  EXPECT_EQ(lock.length, 12);
  EXPECT_EQ(services_.UnlockDataFile(lock), 0);
}

TEST_F(PosixBackendTest, ReadExistingOpensForReadingOnlyAndCreatesNothing) {
  FileHandle file = kNoFile;
  ASSERT_EQ(services_.Open(path_.c_str(), Disposition::ReadExisting, {}, file), 0);
  EXPECT_EQ(::fcntl(static_cast<int>(file), F_GETFL) & O_ACCMODE, O_RDONLY);
  const std::uint8_t bytes[4] = {0, 0, 0, 0};
  std::uint32_t transferred = 0;
  EXPECT_NE(services_.Write(file, bytes, 4, transferred), 0);
  EXPECT_EQ(ReadFileBytes(path_), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
  ::close(static_cast<int>(file));
  const std::string missing = dir_.File("missing");
  EXPECT_EQ(services_.Open(missing.c_str(), Disposition::ReadExisting, {}, file),
            io_code::kFileNotFound);
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(PosixBackendTest, LockThatTheFileSystemDoesNotKeepSaysWhy) {
  script_.Fail(PosixCall::LockRange, ENOLCK);
  DataFileLock lock;
  ASSERT_EQ(services_.LockDataFile(path_.c_str(), 0, lock), 0);
  EXPECT_NE(lock.file, kNoFile);
  EXPECT_FALSE(lock.Held());
  EXPECT_EQ(lock.reason, std::strerror(ENOLCK));
  EXPECT_EQ(services_.UnlockDataFile(lock), 0);
}

TEST_F(PosixBackendTest, LockOfAnythingButARegularFileIsRefusedAtOnce) {
  const std::filesystem::path dir = dir_.Path();
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0666), 0);  // no writer: a blocking open waits
  const std::int64_t descriptorsBefore = OpenDescriptorCount();
  for (const std::string& path : {(dir / "fifo").string(), std::string("/dev/null")}) {
    SCOPED_TRACE(path);
    DataFileLock lock;
    EXPECT_EQ(services_.LockDataFile(path.c_str(), kWaitForever, lock), 5);
    EXPECT_EQ(lock.file, kNoFile);
  }
  EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);
}

// An open that must reach a given file: the record file's opens during a run, which must reach
// the file the run lock holds, whatever the name names by then.
TEST_F(PosixBackendTest, OpenOfAnotherFileThanTheExpectedOneIsRefusedUntouched) {
  const std::string other = dir_.File("other");
  WriteFileBytes(other, {7, 7, 7, 7});
  DataFileLock lock;
  ASSERT_EQ(services_.LockDataFile(path_.c_str(), 0, lock), 0);
  for (const Disposition disposition :
       {Disposition::CreateAlways, Disposition::OpenExisting, Disposition::ReadExisting}) {
    FileHandle file = kNoFile;
    EXPECT_EQ(services_.Open(other.c_str(), disposition, {&lock.identity}, file),
              io_code::kSharingViolation);
    EXPECT_EQ(file, kNoFile);
    EXPECT_EQ(FailureReason(io_code::kSharingViolation),
              "the data file was replaced during the run");
  }
  EXPECT_EQ(ReadFileBytes(other), (Bytes{7, 7, 7, 7}));
  FileHandle same = kNoFile;
  ASSERT_EQ(services_.Open(path_.c_str(), Disposition::CreateAlways, {&lock.identity}, same), 0);
  EXPECT_TRUE(ReadFileBytes(path_).empty()) << "the expected file is cut after the check";
  ::close(static_cast<int>(same));
  EXPECT_EQ(services_.UnlockDataFile(lock), 0);
}

TEST_F(PosixBackendTest, FailedCutOfTheExpectedFileIsReportedAndKeepsNoHandle) {
  DataFileLock lock;
  ASSERT_EQ(services_.LockDataFile(path_.c_str(), 0, lock), 0);
  script_.Fail(PosixCall::Ftruncate, EIO);
  const std::int64_t descriptorsBefore = OpenDescriptorCount();
  FileHandle file = kNoFile;
  EXPECT_EQ(services_.Open(path_.c_str(), Disposition::CreateAlways, {&lock.identity}, file), 1117);
  EXPECT_EQ(file, kNoFile);
  EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);
  EXPECT_EQ(services_.UnlockDataFile(lock), 0);
}

TEST_F(PosixBackendTest, CreateAlwaysCutsAnExistingFileAndOpenExistingKeepsIt) {
  FileHandle kept = kNoFile;
  ASSERT_EQ(services_.Open(path_.c_str(), Disposition::OpenExisting, {}, kept), 0);
  ::close(static_cast<int>(kept));
  EXPECT_EQ(ReadFileBytes(path_).size(), 8U);
  FileHandle cut = kNoFile;
  ASSERT_EQ(services_.Open(path_.c_str(), Disposition::CreateAlways, {}, cut), 0);
  ::close(static_cast<int>(cut));
  EXPECT_TRUE(ReadFileBytes(path_).empty());
}

TEST_F(PosixBackendTest, RealOpenFailuresGiveTheirCodes) {
  WriteFileBytes(dir_.File("plain"), {});
  std::filesystem::create_directory(dir_.Path() / "folder");
  // Links whose targets are missing: the part missing is the target's folder or file.
  std::filesystem::create_symlink("no-folder/x.dat", dir_.Path() / "to-no-folder");
  std::filesystem::create_symlink("to-no-folder", dir_.Path() / "to-link-to-no-folder");
  std::filesystem::create_symlink(dir_.File("no-folder/x.dat"), dir_.Path() / "absolute");
  std::filesystem::create_symlink("missing", dir_.Path() / "folder/to-missing");
  struct Row {
    std::string path;
    Disposition disposition;
    IOCode code;
  };
  const std::array rows{
      Row{dir_.File("missing"), Disposition::OpenExisting, 2},
      Row{dir_.File("folder/missing"), Disposition::OpenExisting, 2},
      // ENOENT whose folder is missing: 3, as Windows gives for a path not found
      Row{dir_.File("no-folder/File.dat"), Disposition::CreateAlways, 3},
      Row{dir_.File("no-folder/File.dat"), Disposition::OpenExisting, 3},
      Row{dir_.File("no/such/File.dat"), Disposition::CreateAlways, 3},
      Row{dir_.File("plain/File.dat"), Disposition::OpenExisting, 3},       // ENOTDIR
      Row{dir_.File(std::string(300, 'n')), Disposition::CreateAlways, 3},  // ENAMETOOLONG
      Row{dir_.File("folder"), Disposition::CreateAlways, 5},               // EISDIR
      // a link whose target's folder is missing: 3, whether the open would make the file or not
      Row{dir_.File("to-no-folder"), Disposition::CreateAlways, 3},
      Row{dir_.File("to-no-folder"), Disposition::OpenExisting, 3},
      Row{dir_.File("to-link-to-no-folder"), Disposition::ReadExisting, 3},
      Row{dir_.File("absolute"), Disposition::OpenExisting, 3},
      // a link whose target alone is missing, resolved from the link's own folder: 2
      Row{dir_.File("folder/to-missing"), Disposition::OpenExisting, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    FileHandle file = kNoFile;
    EXPECT_EQ(services_.Open(row.path.c_str(), row.disposition, {}, file), row.code);
    EXPECT_EQ(file, kNoFile);
  }
}

}  // namespace
}  // namespace tf::test
