// typed-files-cli under faults of its standard streams and its input file, each run through
// /bin/sh in a fresh folder: a reader that stops early, a full device, a missing, unreadable or
// odd input, a closed standard stream. Checks the exit status, the exact text on standard
// error, and that File.dat holds records and nothing else.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ReadLease.h"
#include "tests/support/RowName.h"
#include "tests/support/TemporaryDirectory.h"

namespace tf::test {
namespace {

namespace fs = std::filesystem;
using ::tf::test::PrintTo;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct CliFaultRow {
  const char* name;
  // Run by /bin/sh in the folder with CLI set; it leaves its own exit status in "status" and
  // its standard error in "err" (a pipeline's status would be the last command's).
  const char* script;
  bool unprivileged;  // run without root's privileges
  int status;
  const char* err;
  std::optional<std::string> out;  // the text in "out", where the script writes one
  std::optional<Bytes> fileDat;    // File.dat afterwards; nullopt: not looked at
};

const Bytes kSmallRecords = LittleEndianRecords({9, 6, 6, 1, 7});  // from small.txt

// What a run on big.txt lists: 1, then the wrapped sum of 2 to 99,999 in every place between
// the first smallest and the first largest, then 100,000.
std::string BigListing() {
  std::uint32_t sum = 0;
  for (std::uint32_t i = 2; i < 100000; ++i)
    sum += i;
  const std::string middle = std::to_string(static_cast<std::int32_t>(sum)) + "\n";
  std::string listing = "1\n";
  for (int i = 0; i < 99998; ++i)
    listing += middle;
  return listing + "100000\n";
}

// The records 1, 2, ... of big.txt up to `bytes` bytes, as a run cut there leaves them.
Bytes BigRecordsUpTo(std::size_t bytes) {
  std::vector<std::int32_t> values;
  for (std::int32_t i = 1; static_cast<std::size_t>(i - 1) * 4 < bytes; ++i)
    values.push_back(i);
  Bytes records = LittleEndianRecords(values);
  records.resize(bytes);
  return records;
}

const CliFaultRow kCliFaults[] = {
    // A reader that stops early ends the listing through SIGPIPE: no message, status 128 + 13.
    {"ReaderStopsEarly", "{ \"$CLI\" big.txt 2>err; echo $? >status; } | head -n 1 >out", false,
     141, "", "1\n", std::nullopt},
    {"FullDeviceDuringTheListing", "\"$CLI\" big.txt >/dev/full 2>err; echo $? >status", false, 1,
     "typed-files-cli: cannot write standard output: No space left on device.\n", std::nullopt,
     std::nullopt},
    {"MissingInput", "\"$CLI\" missing.txt 2>err; echo $? >status", false, 1,
     "typed-files-cli: cannot open 'missing.txt': No such file or directory.\n", std::nullopt,
     std::nullopt},
    {"UnreadableInputAsAnOrdinaryUser", "\"$CLI\" secret.txt 2>err; echo $? >status", true, 1,
     "typed-files-cli: cannot open 'secret.txt': Permission denied.\n", std::nullopt, std::nullopt},
    {"InputIsAFolder", "\"$CLI\" folder 2>err; echo $? >status", false, 1,
     "typed-files-cli: cannot read 'folder': Is a directory.\n", std::nullopt, std::nullopt},
    {"StandardInputClosed", "\"$CLI\" - <&- 2>err; echo $? >status", false, 1,
     "typed-files-cli: cannot read standard input: Bad file descriptor.\n", std::nullopt,
     std::nullopt},
    // An inherited "ignore SIGPIPE" (some CI runners, some shells) ends the same way: the CLI
    // restores the signal's default, so there is no "Broken pipe" message.
    {"ReaderStopsEarlyWithSigpipeIgnored",
     "trap '' PIPE; { \"$CLI\" big.txt 2>err; echo $? >status; } | head -n 1 >out", false, 141, "",
     "1\n", std::nullopt},
    // A closed standard output or error keeps its descriptor number taken, so File.dat never
    // gets it and the listing or the trace is never written into the data file.
    {"StandardOutputClosed", "\"$CLI\" - <small.txt >&- 2>err; echo $? >status", false, 1,
     "typed-files-cli: cannot write standard output: Bad file descriptor.\n", std::nullopt,
     kSmallRecords},
    {"StandardErrorClosedWithTrace",
     "\"$CLI\" --trace - <big.txt >/dev/null 2>&-; echo $? >status; : >err", false, 0, "",
     std::nullopt, std::nullopt},
    // A data file that is no file of records is refused at its open, and never blocks the run:
    // a FIFO (timeout turns a hang into status 124), a link to a device.
    {"DataFileIsAFifo",
     "mkfifo File.dat; timeout 20 \"$CLI\" small.txt >out 2>err; echo $? >status; rm File.dat",
     false, 1, "typed-files-cli: File.dat: File access denied. (not a regular file)\n", "",
     std::nullopt},
    {"DataFileIsALinkToDevZero",
     "ln -s /dev/zero File.dat; \"$CLI\" small.txt >out 2>err; echo $? >status; rm File.dat", false,
     1, "typed-files-cli: File.dat: File access denied. (not a regular file)\n", "", std::nullopt},
    // A pipe is copied once into an unlinked file of TMPDIR and read from there twice: nothing
    // is left in the folder afterwards. Without room for the copy, or without the folder, the run
    // ends before the data file is made, with the system's reason.
    {"PipeReadThroughATemporaryCopy",
     "mkdir spool; cat small.txt | TMPDIR=spool \"$CLI\" >out 2>err; echo $? >status; "
     "ls -A spool >>err",
     false, 0, "", "9\n6\n6\n1\n7\n", kSmallRecords},
    // Where the temporary folder cannot make a file without a name, the named copy is unlinked
    // before anything else can happen: a SIGTERM that arrives right after its making ends the
    // run only once the name is gone. Catches a kill between the copy's making and its unlink,
    // which left typed-files-cli-XXXXXX behind.
    {"SignalRightAfterTheNamedCopyIsMade",
     "mkdir spool; cat small.txt | TMPDIR=spool "
     "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:verify_asan_link_order=0\" LD_PRELOAD=\"$NO_TMPFILE\" "
     "\"$CLI\" >out 2>err; echo $? >status; ls -A spool >>err; "
     "test ! -e File.dat || echo File.dat made >>err",
     false, 128 + SIGTERM, "", "", std::nullopt},
    {"NoRoomForTheTemporaryCopy",
     "mkdir spool; cat big.txt | TMPDIR=spool prlimit --fsize=4096 \"$CLI\" >out 2>err; "
     "echo $? >status; ls -A spool >>err; test ! -e File.dat || echo File.dat made >>err",
     false, 1, "typed-files-cli: cannot copy standard input into 'spool': File too large.\n", "",
     std::nullopt},
    {"NoFolderForTheTemporaryCopy",
     "cat small.txt | TMPDIR=missing \"$CLI\" >out 2>err; echo $? >status; "
     "test ! -e File.dat || echo File.dat made >>err",
     false, 1,
     "typed-files-cli: cannot make a temporary copy of standard input in 'missing': No such file "
     "or directory.\n",
     "", std::nullopt},
    // Two runs on one File.dat: the first is held in its listing by a reader that pauses for
    // three seconds; the second, started then, waits for the first to end (and says so once a
    // second has passed), so neither lists the other's records.
    {"SecondRunWaitsForTheFirst",
     "{ { \"$CLI\" big.txt 2>errA; echo $? >statusA; } | "
     "{ IFS= read -r first; printf '%s\\n' \"$first\" >out; : >started; sleep 3; cat >>out; } & "
     "}; "
     "while [ ! -e started ]; do sleep 0.05; done; "
     "timeout 60 \"$CLI\" small.txt >outB 2>err; echo $? >status; wait; "
     "cat errA >>err; echo \"first run: $(cat statusA)\" >>err; "
     "printf '9\\n6\\n6\\n1\\n7\\n' | cmp -s - outB || echo second listing differs >>err",
     false, 0, "typed-files-cli: File.dat: waiting for another run to end\nfirst run: 0\n",
     BigListing(), kSmallRecords},
    // Standard input already partly read by the caller is taken from where it stands, in both
    // of its passes: the line "100" before it is no line of this run.
    {"StandardInputPartlyRead",
     "printf '100\\n' | cat - small.txt >skipped.txt; { read -r first; \"$CLI\"; } <skipped.txt "
     ">out 2>err; echo $? >status",
     false, 0, "", "9\n6\n6\n1\n7\n", kSmallRecords},
    // A file-size limit stops the run with its I/O error; SIGXFSZ, which the caller leaves at its
    // default, must not end the program first (status 153, no message).
    {"FileSizeLimitBetweenRecords",
     "prlimit --fsize=4096 \"$CLI\" big.txt >out 2>err; echo $? >status", false, 1,
     "typed-files-cli: File.dat: I/O error 223. (File too large)\n", "", BigRecordsUpTo(4096)},
    // The limit cuts record 1025 after 2 bytes; the trace shows the short write as it was. It goes
    // through a pipe, which the limit does not cut.
    {"FileSizeLimitCutsARecordTraced",
     "{ prlimit --fsize=4098 \"$CLI\" --trace big.txt 2>&1 >out; echo $? >status; } | "
     "tail -n 4 >err",
     false, 1,
     "write record 1024 = 1025: 2 of 4 bytes written\nunlock\ntyped-files-cli: File.dat: Disk "
     "full.\n"
     "close\n",
     "", BigRecordsUpTo(4098)},
    // A trace of a run that waits: the notice and the trace lines each whole, in the order they
    // happened. Catches a trace that prints "lock File.dat" before the wait, so that the notice
    // runs into it. The other run is held in its listing by a reader that pauses for two seconds.
    {"TraceOfARunThatWaits",
     "{ \"$CLI\" big.txt | { IFS= read -r first; : >started; sleep 2; cat >/dev/null; } & }; "
     "while [ ! -e started ]; do sleep 0.05; done; "
     "\"$CLI\" --trace small.txt >out 2>trace; echo $? >status; head -n 3 trace >err; wait",
     false, 0,
     "typed-files-cli: File.dat: waiting for another run to end\nlock File.dat\ncreate File.dat\n",
     "9\n6\n6\n1\n7\n", kSmallRecords},
    // A file system that keeps no locks (fcntl answers ENOLCK, as on a network file system
    // without its lock service): the run goes on, and says once that it is unlocked. Catches a
    // run that goes on unlocked without a word.
    {"FileSystemKeepsNoLocks",
     "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:verify_asan_link_order=0\" LD_PRELOAD=\"$NO_LOCKS\" "
     "\"$CLI\" small.txt >out 2>err; echo $? >status",
     false, 0,
     "typed-files-cli: File.dat: cannot lock: No locks available; another run may mix its "
     "records with this one\n",
     "9\n6\n6\n1\n7\n", kSmallRecords},
    // The run fails at its create (ftruncate answers EIO) and the empty file its lock made cannot
    // be removed (unlink answers EACCES): the run's own failure first, with its own reason, then
    // one warning that names the file left and why. Catches a removal that fails without a word.
    {"MadeFileCannotBeRemoved",
     "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:verify_asan_link_order=0\" LD_PRELOAD=\"$NO_REMOVAL\" "
     "\"$CLI\" small.txt >out 2>err; echo $? >status",
     false, 1,
     "typed-files-cli: File.dat: I/O error 1117. (Input/output error)\n"
     "typed-files-cli: File.dat: cannot remove the empty file this run made: Permission denied\n",
     "", Bytes{}},
};

// A fresh folder with the inputs and a copy of the program; runs a row's script in it.
class CliFolder : public TemporaryDirectoryTest {
 protected:
  void SetUp() override {
    std::ofstream big(dir_.Path() / "big.txt");
    for (int i = 1; i <= 100000; ++i)
      big << i << '\n';
    std::ofstream(dir_.Path() / "small.txt") << "9\n2\n4\n1\n7\n";
    std::ofstream(dir_.Path() / "secret.txt") << "5\n";
    fs::permissions(dir_.Path() / "secret.txt", fs::perms::none);
    fs::create_directory(dir_.Path() / "folder");
    // A copy of the program in the folder: the unprivileged user may not reach the build tree.
    fs::copy_file(TF_CLI_PATH, dir_.Path() / "typed-files-cli");
    fs::permissions(dir_.Path(), fs::perms::all);
  }

  // The script's own status from "status", or -1 when /bin/sh could not run it.
  int RunScript(const CliFaultRow& row) {
    ProgramRun run;
    run.command = {"/bin/sh", "-c", row.script};
    run.environment = {"CLI=./typed-files-cli", std::string("NO_LOCKS=") + TF_NO_LOCKS_PATH,
                       std::string("NO_TMPFILE=") + TF_NO_TMPFILE_PATH,
                       std::string("NO_REMOVAL=") + TF_NO_REMOVAL_PATH};
    run.folder = dir_.Path();
    run.unprivileged = row.unprivileged;
    const ProgramResult shell = RunProgram(run);
    EXPECT_EQ(shell.status, 0) << "the script itself failed: " << shell.err;
    const std::string status = ReadText(dir_.Path() / "status");
    return status.empty() ? -1 : std::stoi(status);
  }

  void Check(const CliFaultRow& row) {
    EXPECT_EQ(RunScript(row), row.status);
    EXPECT_EQ(ReadText(dir_.Path() / "err"), row.err);
    if (row.out) {
      EXPECT_EQ(ReadText(dir_.Path() / "out"), *row.out);
    }
    const fs::path fileDat = dir_.Path() / "File.dat";
    if (row.fileDat) {
      EXPECT_EQ(ReadFileBytes(fileDat), *row.fileDat);
    }
    if (!row.fileDat && fs::exists(fileDat)) {  // otherwise only whole records are left
      EXPECT_EQ(fs::file_size(fileDat) % 4, 0U);
    }
  }
};

class CliFault : public CliFolder, public testing::WithParamInterface<CliFaultRow> {};

TEST_P(CliFault, EndsWithTheRightStatusAndMessage) {
  Check(GetParam());
}

// One line longer than the address space the run may have: one clear line, no type name.
TEST_F(CliFault, OutOfMemoryIsSaidPlainly) {
#ifdef TF_UNDER_SANITIZERS
  GTEST_SKIP() << "the sanitizer runtime reserves far more address space than the limit, and "
                  "ends the program itself on a failed allocation; the release build runs it";
#endif
  Check({"OutOfMemory",
         "head -c 200000000 /dev/zero | tr '\\0' 7 | (ulimit -v 100000; \"$CLI\" >out 2>err; "
         "echo $? >status)",
         false, 1, "typed-files-cli: out of memory.\n", "", Bytes{}});
}

// TMPDIR on a tmpfs of one page (mounted when the tests run as root): the copy of a pipe finds
// no room, and the run ends with the system's reason before the data file is made.
TEST_F(CliFault, FullTemporaryFolderIsSaidPlainly) {
  const fs::path spool = dir_.Path() / "spool";
  fs::create_directory(spool);
  if (::mount("tmpfs", spool.c_str(), "tmpfs", 0, "size=4k") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno)
                 << "); NoRoomForTheTemporaryCopy covers a full temporary folder instead";
  }
  Check({"FullTemporaryFolder",
         "cat big.txt | TMPDIR=spool \"$CLI\" >out 2>err; echo $? >status; "
         "ls -A spool >>err; test ! -e File.dat || echo File.dat made >>err",
         false, 1,
         "typed-files-cli: cannot copy standard input into 'spool': No space left on device.\n", "",
         std::nullopt});
  ::umount2(spool.c_str(), MNT_DETACH);
}

INSTANTIATE_TEST_SUITE_P(Cli, CliFault, testing::ValuesIn(kCliFaults), RowName());

// ---- two runs at once --------------------------------------------------------------------

// A first run on big.txt is held in its listing by a reader that pauses for three seconds; a
// second run on small.txt starts then. On the same file, by whatever name or link, the second
// waits (saying so after a second), or gives up after --wait; on another file it never waits.
// Catches a lock on anything but the file itself (its folder, its name): links from other
// folders running together with wrong listings, another data file of the folder waiting.
struct TwoRunsRow {
  const char* name;
  const char* setUp;  // shell commands run first
  const char* dataA;  // --data of the first run
  const char* dataB;  // --data of the second
  const char* waitB;  // the second run's --wait option, or ""
  int statusB;
  const char* errB;  // what the second run says
  bool listedB;      // the second run lists its own records
  bool endsFirst;    // the second run ends while the first is still held
};

void PrintTo(const TwoRunsRow& row, std::ostream* out) {
  *out << row.name;
}

constexpr const char* kWaiting = "typed-files-cli: $D: waiting for another run to end\n";

const TwoRunsRow kTwoRuns[] = {
    {"SameName", ":", "File.dat", "File.dat", "", 0, kWaiting, true, false},
    {"SymbolicLinkFromAnotherFolder",
     "mkdir a b && : >a/File.dat && ln -s ../a/File.dat b/File.dat", "a/File.dat", "b/File.dat", "",
     0, kWaiting, true, false},
    {"HardLinkFromAnotherFolder", "mkdir a b && : >a/File.dat && ln a/File.dat b/File.dat",
     "a/File.dat", "b/File.dat", "", 0, kWaiting, true, false},
    {"AnotherDataFileOfTheFolder", ":", "File.dat", "Other.dat", "", 0, "", true, true},
    {"NoWait", ":", "File.dat", "File.dat", "--wait=0", 1,
     "typed-files-cli: $D: I/O error 32. (another run holds the data file)\n", false, true},
    {"WaitShorterThanTheFirstRun", ":", "File.dat", "File.dat", "--wait=2", 1,
     "typed-files-cli: $D: waiting for another run to end\ntyped-files-cli: $D: I/O error 32. "
     "(another run holds the data file)\n",
     false, true},
};

class TwoRuns : public CliFolder, public testing::WithParamInterface<TwoRunsRow> {};

// `text` with every "$D" replaced by `data`.
std::string WithDataPath(std::string text, const std::string& data) {
  for (std::size_t at = text.find("$D"); at != std::string::npos; at = text.find("$D", at)) {
    text.replace(at, 2, data);
    at += data.size();
  }
  return text;
}

TEST_P(TwoRuns, NeverMixTheirRecords) {
  const TwoRunsRow& row = GetParam();
  const std::string a = row.dataA;
  const std::string b = row.dataB;
  const std::string script =
      std::string(row.setUp) + "; { { \"$CLI\" --data " + a +
      " big.txt 2>errA; echo $? >statusA; } | { IFS= read -r first; printf '%s\\n' \"$first\" "
      ">out; "
      ": >started; sleep 3; cat >>out; } & }; "
      "while [ ! -e started ]; do sleep 0.05; done; "
      "timeout 60 \"$CLI\" --data " +
      b + " " + row.waitB + " small.txt >outB 2>err; echo $? >status; " +
      (row.endsFirst ? "test ! -e statusA || echo the first run had ended >>err; " : "") +
      "wait; cat errA >>err; echo \"first run: $(cat statusA)\" >>err; " +
      (row.listedB ? "printf '9\\n6\\n6\\n1\\n7\\n'" : ":") +
      " | cmp -s - outB || echo second listing differs >>err";
  const std::string err = WithDataPath(row.errB, b) + "first run: 0\n";
  Check({row.name, script.c_str(), false, row.statusB, err.c_str(), BigListing(), std::nullopt});
  // A second run that gives up leaves the first run's records.
  EXPECT_EQ(ReadFileBytes(dir_.Path() / b).size(), row.listedB ? kSmallRecords.size() : 400000U);
}

INSTANTIATE_TEST_SUITE_P(Cli, TwoRuns, testing::ValuesIn(kTwoRuns), RowName());

// A listing holds the run lock too: started while a run is held in its listing, it waits for
// that run to end and then lists what it left, never records that a run is still writing.
TEST_F(CliFolder, AListingWaitsForTheRunAndShowsWhatItLeft) {
  Check({"ListingDuringARun",
         "{ { \"$CLI\" big.txt 2>errA; echo $? >statusA; } | { IFS= read -r first; "
         "printf '%s\\n' \"$first\" >out; : >started; sleep 3; cat >>out; } & }; "
         "while [ ! -e started ]; do sleep 0.05; done; "
         "timeout 60 \"$CLI\" --list >outB 2>err; echo $? >status; "
         "wait; cat errA >>err; echo \"first run: $(cat statusA)\" >>err; "
         "cmp -s out outB || echo the listing differs >>err",
         false, 0, "typed-files-cli: File.dat: waiting for another run to end\nfirst run: 0\n",
         BigListing(), std::nullopt});
}

// ---- other programs on the data file ---------------------------------------------------------

// A program that locks the data file with fcntl or lockf (a record lock of its process over the
// whole file, which covers the run lock's byte) and a run exclude each other, both ways. Catches
// a run lock that record locks never meet, as flock's.
TEST_F(CliFolder, ARecordLockHolderAndARunExcludeEachOther) {
  const fs::path data = dir_.Path() / "File.dat";
  WriteFileBytes(data, kSmallRecords);
  {
    const int fd = ::open(data.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_NE(fd, -1);
    ASSERT_EQ(::lockf(fd, F_TLOCK, 0), 0);
    ProgramRun run;
    run.command = {"./typed-files-cli", "--wait=0", "big.txt"};
    run.folder = dir_.Path();
    const ProgramResult result = RunProgram(run);
    ::close(fd);  // which releases the record lock
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "typed-files-cli: File.dat: I/O error 32. (another run holds the data file)\n");
    EXPECT_EQ(ReadFileBytes(data), kSmallRecords);
  }
  // A run held in its listing by a reader that pauses: lockf is refused meanwhile.
  std::thread heldRun([&] {
    ProgramRun run;
    run.command = {"/bin/sh", "-c",
                   "./typed-files-cli big.txt | { IFS= read -r first; : >started; sleep 2; "
                   "cat >/dev/null; }"};
    run.folder = dir_.Path();
    RunProgram(run);
  });
  for (int i = 0; i < 1200 && !fs::exists(dir_.Path() / "started"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const int fd = ::open(data.c_str(), O_RDWR | O_CLOEXEC);
  const int locked = fd == -1 ? -2 : ::lockf(fd, F_TLOCK, 0);
  const int error = errno;
  if (fd != -1)
    ::close(fd);
  heldRun.join();
  EXPECT_EQ(locked, -1);
  EXPECT_TRUE(error == EAGAIN || error == EACCES) << std::strerror(error);
}

// Another process holds a read lease on File.dat and never gives it up (it ignores the break's
// SIGIO), as a stopped lease holder or a file server slow to break an oplock would. A run waits
// for the break within its own bound only and then fails as behind a held lock; the file keeps
// its records. Catches opens that wait the kernel's lease-break time whatever --wait says (45 s
// behind a read lease, 91 s behind a write lease).
struct LeaseRow {
  const char* name;
  const char* wait;
  std::chrono::milliseconds bound;
};

void PrintTo(const LeaseRow& row, std::ostream* out) {
  *out << row.name;
}

const LeaseRow kLeases[] = {
    {"NoWait", "--wait=0", std::chrono::milliseconds(1000)},
    {"WaitOfTwoSeconds", "--wait=2", std::chrono::milliseconds(3000)},
};

class LeaseNeverGivenUp : public CliFolder, public testing::WithParamInterface<LeaseRow> {};

TEST_P(LeaseNeverGivenUp, FailsTheRunWithinItsWait) {
  const LeaseRow& row = GetParam();
  const fs::path data = dir_.Path() / "File.dat";
  WriteFileBytes(data, kSmallRecords);
  HoldingChild holder(TakeReadLease(data, LeaseBreak::Ignored));
  if (!holder.Holds()) {
    ASSERT_TRUE(holder.Refused()) << holder.Trouble();
    GTEST_SKIP() << "this file system grants no leases: " << holder.Trouble();
  }
  ProgramRun run;
  run.command = {"./typed-files-cli", row.wait, "big.txt"};
  run.folder = dir_.Path();
  const auto started = std::chrono::steady_clock::now();
  const ProgramResult result = RunProgram(run);
  const auto took = std::chrono::steady_clock::now() - started;
  holder.End();
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "typed-files-cli: File.dat: I/O error 32. (another program holds a lease on the data "
            "file)\n");
  EXPECT_LT(took, row.bound);
  EXPECT_EQ(ReadFileBytes(data), kSmallRecords);
  std::printf(
      "%s: failed after %lld ms\n", row.name,
      static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
}

INSTANTIATE_TEST_SUITE_P(Cli, LeaseNeverGivenUp, testing::ValuesIn(kLeases), RowName());

// A descriptor table too small for the run's create: the run fails with "Too many open files"
// and leaves no data file, as the create that failed would have left none. Catches the empty
// file the lock's open made, left behind.
TEST_F(CliFolder, TooFewDescriptorsLeaveNoNewDataFile) {
#ifdef TF_UNDER_SANITIZERS
  GTEST_SKIP() << "the sanitizer runtime needs descriptors of its own and reports false type "
                  "errors without them; the release build runs it";
#endif
  Check({"TooFewDescriptors",
         // the limit set in a shell of its own, whose redirections need more descriptors
         "sh -c 'ulimit -n 5; exec \"$0\" --data fd.dat small.txt' \"$CLI\" >out 2>err; "
         "echo $? >status; "
         "test ! -e fd.dat || echo fd.dat made >>err",
         false, 1, "typed-files-cli: fd.dat: Too many open files. (Too many open files)\n", "",
         std::nullopt});
}

// Another process swaps the data file's name, a symbolic link, between two targets as fast as it
// can while runs go on: the input, another data file, a link that reaches nothing (into a folder
// that is not there), a folder, an 11-byte file that the companion refuses. Whatever the link
// names at each open, a run reads and writes only the file it locked, refuses its input as its
// data file and the odd file as no data file, and fails where the lock's open fails: no input or
// refused file is ever changed and no run succeeds with a wrong listing. Catches a check of the
// names that races with the create, and a lock's open that reaches nothing and leaves the run
// unlocked, so that its create cuts whatever the name reaches a moment later (each emptied the
// input in tens of these runs).
struct SwapRow {
  const char* name;
  const char* first;  // the link's two targets, in the test's folder
  const char* second;
};

void PrintTo(const SwapRow& row, std::ostream* out) {
  *out << row.name;
}

const SwapRow kSwaps[] = {
    {"InputAndAnotherDataFile", "input.txt", "other.dat"},
    {"InputAndNothing", "input.txt", "nowhere/File.dat"},
    {"InputAndAFolder", "input.txt", "folder"},
    {"RefusedFileAndNothing", "odd.dat", "nowhere/File.dat"},
};

// How a run of SwappingLink may be refused.
const char* const kRefusals[] = {
    "typed-files-cli: input.txt: input file is the data file\n"
    "Try 'typed-files-cli --help' for more information.\n",
    "typed-files-cli: File.dat: not a data file (11 bytes, not a whole number of records)\n"
    "Try 'typed-files-cli --help' for more information.\n",
    "typed-files-cli: File.dat: I/O error 32. (",
    "typed-files-cli: File.dat: File not found. (",
    "typed-files-cli: File.dat: Invalid filename. (",
    "typed-files-cli: File.dat: File access denied. (",
};

class SwappingLink : public CliFolder, public testing::WithParamInterface<SwapRow> {};

TEST_P(SwappingLink, NeverChangesTheInputNorARefusedFileNorGivesAWrongListing) {
  const SwapRow& row = GetParam();
  const fs::path dir = dir_.Path();
  const std::string input = "9\n2\n4\n1\n7\n";
  const std::string odd = "hello world";  // 11 bytes: no whole number of records
  std::ofstream(dir / "input.txt") << input;
  std::ofstream(dir / "odd.dat") << odd;
  WriteFileBytes(dir / "other.dat", {});
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    const std::string next = (dir / "next").string();
    const std::string link = (dir / "File.dat").string();
    for (int i = 0; !stop; ++i) {
      if (::symlink(i % 2 == 0 ? row.first : row.second, next.c_str()) == 0)
        static_cast<void>(::rename(next.c_str(), link.c_str()));  // atomic: a link is always there
      // Pauses of 0 to 3 ms: some runs see no swap at all, others one at any of their steps.
      std::this_thread::sleep_for(std::chrono::microseconds(i % 4 * 1000));
    }
  });
  constexpr int kRuns = 300;
  int listed = 0;
  int refused = 0;
  int wrong = 0;
  ProgramRun command;
  command.command = {"./typed-files-cli", "input.txt"};
  command.folder = dir;
  for (int run = 0; run < kRuns; ++run) {
    const ProgramResult result = RunProgram(command);
    ASSERT_EQ(ReadText(dir / "input.txt"), input) << "run " << run << " changed the input";
    ASSERT_EQ(ReadText(dir / "odd.dat"), odd) << "run " << run << " changed the refused file";
    const std::string& err = result.err;
    if (result.status == 0) {
      ++listed;
      wrong += result.out != input.substr(0, 2) + "6\n6\n1\n7\n" ? 1 : 0;
      continue;
    }
    ++refused;
    // Each line as the companion begins it; an I/O error's line goes on with its reason.
    const bool known = std::any_of(std::begin(kRefusals), std::end(kRefusals),
                                   [&](const char* refusal) { return err.rfind(refusal, 0) == 0; });
    EXPECT_TRUE(known) << "run " << run << " status " << result.status << ": " << err;
  }
  stop = true;
  swapper.join();
  EXPECT_EQ(wrong, 0);
  RecordProperty("listed", listed);
  RecordProperty("refused", refused);
  std::printf("%s, %d runs: %d listed, %d refused, %d wrong\n", row.name, kRuns, listed, refused,
              wrong);
}

INSTANTIATE_TEST_SUITE_P(Cli, SwappingLink, testing::ValuesIn(kSwaps), RowName());

}  // namespace
}  // namespace tf::test
