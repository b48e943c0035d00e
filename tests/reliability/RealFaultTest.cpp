// Faults that come from the operating system itself, on the real POSIX backend: a full file
// system (a small tmpfs, mounted here when the tests run as root) and a file-size limit, a
// directory named File.dat, a removed or read-only working directory, no descriptor left, and
// another process cutting or lengthening File.dat in the middle of a run. Faults that would
// change the whole test process run in a forked child.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/RecordFile.h"
#include "platform/files/posix/PosixFileServices.h"
#include "tests/reliability/RunOutcome.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PosixCallScript.h"
#include "tests/support/ReadLease.h"
#include "tests/support/RowName.h"
#include "tests/support/ScriptedFileServices.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/UnprivilegedChild.h"

namespace tf::test {
namespace {

namespace fs = std::filesystem;
using Op = FileOperation;
using ::tf::test::PrintTo;

RunOutcome Stopped(IOCode code, FileState state, std::vector<std::string> output = {}) {
  return {IOError(code), std::move(output), state, 0};
}

RunOutcome Completed(std::vector<std::string> output) {
  return {{}, std::move(output), FileState::Open, 0};
}

std::vector<std::int32_t> CountingValues(int count) {
  std::vector<std::int32_t> values;
  for (int i = 1; i <= count; ++i)
    values.push_back(i);
  return values;
}

// ---- a full file system ---------------------------------------------------------------------

// A tmpfs mounted on a fresh folder for one test, detached again at the end.
class SmallTmpfs {
 public:
  SmallTmpfs(const fs::path& mountPoint, const char* options) : mountPoint_(mountPoint) {
    fs::create_directory(mountPoint_);
    if (::mount("tmpfs", mountPoint_.c_str(), "tmpfs", 0, options) == 0) {
      mounted_ = true;
    } else {
      problem_ = std::strerror(errno);
    }
  }
  ~SmallTmpfs() {
    if (mounted_)
      ::umount2(mountPoint_.c_str(), MNT_DETACH);
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;
  bool Mounted() const { return mounted_; }
  const std::string& Problem() const { return problem_; }

 private:
  fs::path mountPoint_;
  bool mounted_ = false;
  std::string problem_;
};

struct FullDeviceRow {
  const char* name;
  const char* tmpfsOptions;
  int lines;
  RunOutcome outcome;
  std::size_t recordsLeft;  // File.dat holds 1, 2, ... up to this many
};

const FullDeviceRow kFullDevices[] = {
    // One page of data: the 1025th record finds no room, ENOSPC comes through as 112.
    {"DataFull", "size=4k", 1500, Stopped(112, FileState::Open), 1024},
    // One inode, taken by the root folder: File.dat cannot even be created.
    {"NoInodeForTheFile", "size=4k,nr_inodes=1", 3, Stopped(112, FileState::Closed), 0},
};

class FullFileSystem : public TemporaryDirectoryTest,
                       public testing::WithParamInterface<FullDeviceRow> {};

TEST_P(FullFileSystem, StopsWithTheDiskFullCodeAndTheNextSmallRunSucceeds) {
  const FullDeviceRow& row = GetParam();
  SmallTmpfs tmpfs(dir_.Path() / "mnt", row.tmpfsOptions);
  if (!tmpfs.Mounted())
    GTEST_SKIP() << "cannot mount a tmpfs here (" << tmpfs.Problem()
                 << "); FileSizeLimit covers a full device instead";
  const std::string path = (dir_.Path() / "mnt" / "File.dat").string();
  {
    TRecordFile file(SystemFileServices());
    EXPECT_EQ(RunOnce(file, CountingLines(row.lines), path), row.outcome);
    if (row.recordsLeft > 0) {
      EXPECT_EQ(ReadFileBytes(path),
                LittleEndianRecords(CountingValues(static_cast<int>(row.recordsLeft))));
      EXPECT_EQ(RunOnce(file, {"9", "2", "4", "1", "7"}, path),
                Completed({"9", "6", "6", "1", "7"}));
    } else {
      EXPECT_FALSE(fs::exists(path));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tmpfs, FullFileSystem, testing::ValuesIn(kFullDevices), RowName());

struct SizeLimitRow {
  const char* name;
  rlim_t limit;
  RunOutcome outcome;
  std::size_t bytesLeft;
};

const SizeLimitRow kSizeLimits[] = {
    // The limit cuts the 1025th record after 2 bytes: the write succeeds short, 101.
    {"CutsARecord", 4098, Stopped(101, FileState::Open), 4098},
    // The limit falls between records: the write fails with EFBIG, shown as its number.
    {"BetweenRecords", 4096, Stopped(223, FileState::Open), 4096},
};

class FileSizeLimit : public TemporaryDirectoryTest,
                      public testing::WithParamInterface<SizeLimitRow> {};

TEST_P(FileSizeLimit, StopsTheRunWhereTheLimitIs) {
  const SizeLimitRow& row = GetParam();
  const std::string path = dir_.File("File.dat");
  const std::string seen = RunInChild([&] {
    // Ignored, SIGXFSZ does not end the process; the write reports EFBIG instead.
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{row.limit, row.limit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
      return std::string("setrlimit failed: ") + std::strerror(errno);
    TRecordFile file(SystemFileServices());
    return Describe(RunOnce(file, CountingLines(1500), path));
  });
  EXPECT_EQ(seen, Describe(row.outcome));
  const Bytes bytes = ReadFileBytes(path);
  EXPECT_EQ(bytes.size(), row.bytesLeft);
  const Bytes whole = LittleEndianRecords(CountingValues(1025));
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), whole.begin())) << "not the input records";
}

INSTANTIATE_TEST_SUITE_P(Rlimit, FileSizeLimit, testing::ValuesIn(kSizeLimits), RowName());

// ---- the name and the folder ----------------------------------------------------------------

TEST_F(TemporaryDirectoryTest, FileDatBeingAFolderIsRefusedAtTheCreate) {
  const fs::path path = dir_.Path() / "File.dat";
  fs::create_directory(path);
  fs::create_directory(path / "inside");
  TRecordFile file(SystemFileServices());
  EXPECT_EQ(RunOnce(file, {"1", "2"}, path.string()), Stopped(5, FileState::Closed));
  EXPECT_TRUE(fs::is_directory(path / "inside")) << "the folder was touched";
  // Once the folder is gone the same file variable works again.
  fs::remove_all(path);
  EXPECT_EQ(RunOnce(file, {"1", "2"}, path.string()), Completed({"1", "2"}));
}

// File.dat that is no file of records: the run stops at the create with 5, before any write,
// and leaves the FIFO or device as it was. Catches a FIFO that blocks the run for good and a
// link to /dev/zero or /dev/urandom that reports success with no records listed.
struct NotAFileRow {
  const char* name;
  const char* target;  // File.dat is a link to this; nullptr: File.dat is a FIFO
};

const NotAFileRow kNotAFile[] = {
    {"Fifo", nullptr},
    {"LinkToDevZero", "/dev/zero"},
    {"LinkToDevUrandom", "/dev/urandom"},
    {"LinkToDevNull", "/dev/null"},
};

class DataFileNotARegularFile : public TemporaryDirectoryTest,
                                public testing::WithParamInterface<NotAFileRow> {};

TEST_P(DataFileNotARegularFile, IsRefusedAtTheCreate) {
  const NotAFileRow& row = GetParam();
  const fs::path path = dir_.Path() / "File.dat";
  if (row.target == nullptr) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
  } else {
    fs::create_symlink(row.target, path);
  }
  TRecordFile file(SystemFileServices());
  EXPECT_EQ(RunOnce(file, {"9", "2", "4", "1", "7"}, path.string()), Stopped(5, FileState::Closed));
  EXPECT_EQ(row.target == nullptr ? fs::is_fifo(path) : fs::is_symlink(path), true);
  fs::remove(path);
  EXPECT_EQ(RunOnce(file, {"9", "2", "4", "1", "7"}, path.string()),
            Completed({"9", "6", "6", "1", "7"}));
}

INSTANTIATE_TEST_SUITE_P(Posix, DataFileNotARegularFile, testing::ValuesIn(kNotAFile), RowName());

// ---- the run lock's open fails ----------------------------------------------------------------

// The lock's open is the run's first open of the data file. Whatever makes it fail (each errno
// below, given to the lock's first open) fails the run with the code the create's open would
// have had, before anything is checked, cut or written, and leaves the folder as it was: an old
// File.dat whole, no File.dat where there was none. Catches a run that goes on unlocked, whose
// create cuts by name whatever the name reaches a moment later.
struct LockOpenFailureRow {
  const char* name;
  int error;
  IOCode code;
};

const LockOpenFailureRow kLockOpenFailures[] = {
    {"NotADirectory", ENOTDIR, 3},  {"AccessDenied", EACCES, 5}, {"TooManyOpenFiles", EMFILE, 4},
    {"SystemTableFull", ENFILE, 4}, {"NoSpace", ENOSPC, 112},    {"DeviceError", EIO, 1117},
    {"NoSuchDevice", ENXIO, 5},
};

// The names in `folder`, sorted.
std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class LockOpenFailure : public TemporaryDirectoryTest,
                        public testing::WithParamInterface<LockOpenFailureRow> {};

TEST_P(LockOpenFailure, FailsTheRunWithItsCodeAndChangesNothing) {
  const LockOpenFailureRow& row = GetParam();
  const fs::path path = dir_.Path() / "File.dat";
  for (const bool there : {true, false}) {
    SCOPED_TRACE(there ? "File.dat there" : "no File.dat");
    if (there)
      WriteFileBytes(path, {0xDE, 0xAD, 0xBE});
    PosixCallScript script;
    script.Fail(PosixCall::Open, row.error);
    posix::PosixFileServices services(PosixCallScript::Table());
    TRecordFile file(services);
    EXPECT_EQ(RunOnce(file, {"9", "2", "4", "1", "7"}, path.string()),
              Stopped(row.code, FileState::Closed));
    EXPECT_EQ(script.Calls(PosixCall::Open), 1) << "the run went on after the lock's open";
    EXPECT_EQ(NamesIn(dir_.Path()),
              there ? std::vector<std::string>{"File.dat"} : std::vector<std::string>{});
    if (there) {
      EXPECT_EQ(ReadFileBytes(path), (Bytes{0xDE, 0xAD, 0xBE}));
    }
    fs::remove(path);
  }
}

// A name that reaches nothing at the lock's open (a link into a folder that is not there) and
// the input a moment later: the run fails at the lock, with the code of a missing file, and the
// input is never reached. Catches an unlocked run whose create cuts the input by name.
TEST_F(TemporaryDirectoryTest, ANameThatReachesNothingAtTheLocksOpenFailsTheRun) {
  const fs::path path = dir_.Path() / "File.dat";
  WriteFileBytes(dir_.Path() / "input.txt", {'5', '\n'});
  fs::create_symlink("nowhere/File.dat", path);
  ScriptedFileServices swapping(SystemFileServices());
  swapping.Before(Op::Open, 1, [&] {
    fs::remove(path);
    fs::create_symlink("input.txt", path);
  });
  TRecordFile file(swapping);
  const RunOutcome outcome = RunOnce(file, {"9", "2", "4", "1", "7"}, path.string());
  EXPECT_EQ(outcome.end.kind, RunEnd::Kind::IOError);
  EXPECT_EQ(swapping.ActionsRun(), 0) << "the run went on after the lock's open";
  EXPECT_EQ(ReadFileBytes(dir_.Path() / "input.txt"), (Bytes{'5', '\n'}));
  EXPECT_EQ(NamesIn(dir_.Path()), (std::vector<std::string>{"File.dat", "input.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Posix, LockOpenFailure, testing::ValuesIn(kLockOpenFailures), RowName());

// ---- a lease on the data file ---------------------------------------------------------------

// Another process holds a read lease on File.dat, as a file server's oplock or delegation would,
// and lets go when the system tells it that an open waits (SIGIO). The run's opens wait for that
// break as every other program's open does. Catches opens that fail at once with EWOULDBLOCK,
// shown as I/O error 33, for as long as the lease is held.
TEST_F(TemporaryDirectoryTest, ALeaseOnTheDataFileIsWaitedForAndTheRunSucceeds) {
  const fs::path data = dir_.Path() / "File.dat";
  WriteFileBytes(data, LittleEndianRecords({5}));
  HoldingChild holder(TakeReadLease(data, LeaseBreak::GivesUp));
  if (!holder.Holds()) {
    ASSERT_TRUE(holder.Refused()) << holder.Trouble();
    GTEST_SKIP() << "this file system grants no leases: " << holder.Trouble();
  }
  TRecordFile file(SystemFileServices());
  const RunOutcome outcome = RunOnce(file, {"9", "2", "4", "1", "7"}, data.string());
  holder.End();
  EXPECT_EQ(Describe(outcome), Describe(Completed({"9", "6", "6", "1", "7"})));
}

struct WorkingDirectoryRow {
  const char* name;
  bool removed;    // the folder is removed while it is the working directory
  fs::perms mode;  // unknown: left as made; otherwise the folder gets it, and no privilege runs
  bool oldFile;    // File.dat already exists there, readable and not writable (0444)
  RunOutcome outcome;
};

constexpr fs::perms kAsMade = fs::perms::unknown;
constexpr fs::perms kReadAndSearch = fs::perms(0555);
constexpr fs::perms kWriteAndSearch = fs::perms(0333);

const WorkingDirectoryRow kWorkingDirectories[] = {
    // A removed folder cannot gain an entry: ENOENT in a folder that is gone, shown as 3, the
    // code of a path not found.
    {"Removed", true, kAsMade, false, Stopped(3, FileState::Closed)},
    {"NotWritable", false, kReadAndSearch, false, Stopped(5, FileState::Closed)},
    {"NotWritableWithAnOldFileDat", false, kReadAndSearch, true, Stopped(5, FileState::Closed)},
    // File.dat can be made and used there, though the folder cannot be listed (nor opened to
    // lock it). Catches a run lock that opens the folder and so refuses the run with 5.
    {"WritableButNotReadable", false, kWriteAndSearch, false, Completed({"1", "2"})},
};

class WorkingDirectory : public TemporaryDirectoryTest,
                         public testing::WithParamInterface<WorkingDirectoryRow> {};

TEST_P(WorkingDirectory, RunsAsFarAsTheFolderAllowsAndLeavesNothingElse) {
  const WorkingDirectoryRow& row = GetParam();
  const fs::path folder = dir_.Path() / "work";
  fs::create_directory(folder);
  const Bytes oldBytes{0x01, 0x02, 0x03};
  if (row.oldFile) {
    WriteFileBytes(folder / "File.dat", oldBytes);
    fs::permissions(folder / "File.dat", fs::perms(0444));
  }
  if (row.mode != kAsMade)
    fs::permissions(folder, row.mode);
  const auto body = [&] {
    if (::chdir(folder.c_str()) != 0)
      return std::string("chdir failed: ") + std::strerror(errno);
    if (row.removed && ::rmdir(folder.c_str()) != 0)
      return std::string("rmdir failed: ") + std::strerror(errno);
    TRecordFile file(SystemFileServices());
    return Describe(RunOnce(file, {"1", "2"}, "File.dat"));  // relative, as the program does
  };
  const std::string seen = row.mode != kAsMade ? RunInUnprivilegedChild(body) : RunInChild(body);
  EXPECT_EQ(seen, Describe(row.outcome));
  if (row.outcome.end.kind == RunEnd::Kind::Completed) {
    EXPECT_EQ(ReadFileBytes(folder / "File.dat"), LittleEndianRecords({1, 2}));
  } else if (row.oldFile) {
    EXPECT_EQ(ReadFileBytes(folder / "File.dat"), oldBytes);
  } else if (!row.removed) {
    EXPECT_FALSE(fs::exists(folder / "File.dat"));
  }
}

INSTANTIATE_TEST_SUITE_P(Posix, WorkingDirectory, testing::ValuesIn(kWorkingDirectories),
                         RowName());

// ---- no descriptor left ---------------------------------------------------------------------

struct DescriptorRow {
  const char* name;
  std::int64_t open;  // the table fills up right before this Open
  RunOutcome outcome;
  Bytes bytes;
};

const DescriptorRow kDescriptorRows[] = {
    {"AtTheCreate", 1, Stopped(4, FileState::Closed), {0xEE}},
    // The scan's open comes after the old handle was closed, so the table really is full.
    {"AtTheSecondScan", 3, Stopped(4, FileState::Closed), LittleEndianRecords({9, 2, 4, 1, 7})},
};

class DescriptorTableFull : public TemporaryDirectoryTest,
                            public testing::WithParamInterface<DescriptorRow> {};

TEST_P(DescriptorTableFull, GivesTooManyOpenFiles) {
#ifdef TF_UNDER_SANITIZERS
  GTEST_SKIP() << "the sanitizer runtime probes memory through a pipe, which a full descriptor "
                  "table refuses, and then reports a false type error; the release build runs it";
#endif
  const DescriptorRow& row = GetParam();
  const std::string path = dir_.File("File.dat");
  WriteFileBytes(path, {0xEE});
  const std::string seen = RunInChild([&] {
    const rlimit limit{64, 64};
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
      return std::string("setrlimit failed: ") + std::strerror(errno);
    std::string hogProblem;
    ScriptedFileServices hook(SystemFileServices());
    hook.Before(Op::Open, row.open, [&] {
      while (::open("/dev/null", O_RDONLY | O_CLOEXEC) != -1) {
      }
      if (errno != EMFILE)
        hogProblem = std::string("filling the table stopped with ") + std::strerror(errno);
    });
    TRecordFile file(hook);
    const std::string outcome = Describe(RunOnce(file, {"9", "2", "4", "1", "7"}, path));
    return hogProblem.empty() ? outcome : hogProblem;
  });
  EXPECT_EQ(seen, Describe(row.outcome));
  EXPECT_EQ(ReadFileBytes(path), row.bytes);
}

INSTANTIATE_TEST_SUITE_P(Rlimit, DescriptorTableFull, testing::ValuesIn(kDescriptorRows),
                         RowName());

// ---- another process changes File.dat during the run ----------------------------------------

struct OtherWriterRow {
  const char* name;
  Op beforeOperation;
  std::int64_t beforeCall;
  std::optional<off_t> truncateTo;  // cut File.dat to this length
  Bytes append;                     // or add these bytes at its end
  RunOutcome outcome;
  Bytes bytes;
};

// Input 9 2 4 1 7: the scans read records 1-5 with AtEnd (one BytesLeft each) between them;
// Read 1-5 first scan, 6-10 second scan, 11-12 the sum; BytesLeft 1-5, 6-10, 11-16 listing.
const Bytes kTransformed = LittleEndianRecords({9, 6, 6, 1, 7});
const Bytes kInputRecords = LittleEndianRecords({9, 2, 4, 1, 7});

Bytes Joined(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes Prefix(const Bytes& bytes, std::size_t size) {
  return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
}

const OtherWriterRow kOtherWriters[] = {
    // A partial record at the end is never read, whenever it appears.
    {"PartialRecordAppendedBeforeTheScans",
     Op::Open,
     2,
     {},
     {0xAA, 0xBB},
     Completed({"9", "6", "6", "1", "7"}),
     Joined(kTransformed, {0xAA, 0xBB})},
    {"PartialRecordAppendedBeforeTheLastAtEnd",
     Op::BytesLeft,
     16,
     {},
     {0xAA, 0xBB, 0xCC},
     Completed({"9", "6", "6", "1", "7"}),
     Joined(kTransformed, {0xAA, 0xBB, 0xCC})},
    // Cut to one and a half records before the first AtEnd: only record 1 is left to read.
    {"CutToAPartialRecordDuringTheFirstScan",
     Op::BytesLeft,
     1,
     6,
     {},
     Completed({"9"}),
     Prefix(kInputRecords, 6)},
    // Cut between an AtEnd that said "more" and the read: the read finds nothing, 100.
    {"CutBetweenAtEndAndRead",
     Op::Read,
     3,
     8,
     {},
     Stopped(100, FileState::Open),
     Prefix(kInputRecords, 8)},
    {"CutInsideTheRecordAboutToBeRead",
     Op::Read,
     3,
     10,
     {},
     Stopped(100, FileState::Open),
     Prefix(kInputRecords, 10)},
    // The sum reads without AtEnd, so a cut before it ends the run with 100 there.
    {"CutBeforeTheSum",
     Op::Read,
     11,
     4,
     {},
     Stopped(100, FileState::Open),
     Prefix(kInputRecords, 4)},
};

class OtherWriter : public TemporaryDirectoryTest,
                    public testing::WithParamInterface<OtherWriterRow> {};

TEST_P(OtherWriter, ChangesWhatTheRunReadsButNeverAPartialRecord) {
  const OtherWriterRow& row = GetParam();
  const std::string path = dir_.File("File.dat");
  std::string writerProblem;
  ScriptedFileServices hook(SystemFileServices());
  hook.Before(row.beforeOperation, row.beforeCall, [&] {
    writerProblem = RunInChild([&]() -> std::string {
      if (row.truncateTo)
        return ::truncate(path.c_str(), *row.truncateTo) == 0 ? "" : std::strerror(errno);
      const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
      if (fd == -1)
        return std::strerror(errno);
      const auto put = ::write(fd, row.append.data(), row.append.size());
      ::close(fd);
      return put == static_cast<ssize_t>(row.append.size()) ? "" : "short append";
    });
  });
  TRecordFile file(hook);
  EXPECT_EQ(RunOnce(file, {"9", "2", "4", "1", "7"}, path), row.outcome);
  EXPECT_TRUE(hook.ActionsRun() > 0) << "the run never reached the call";
  EXPECT_EQ(writerProblem, "");
  EXPECT_EQ(ReadFileBytes(path), row.bytes);
}

INSTANTIATE_TEST_SUITE_P(Posix, OtherWriter, testing::ValuesIn(kOtherWriters), RowName());

}  // namespace
}  // namespace tf::test
