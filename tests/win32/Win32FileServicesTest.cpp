// The Windows file services under the real system (Wine in CI): the error numbers that
// CreateFileA reports for missing files and folders, refused access and sharing violations
// reach CheckIO unchanged, and the record file's bytes and positions are what the calls made.
// Faults the system cannot be made to produce on demand are injected through the call table.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/CheckIO.h"
#include "core/Exception.h"
#include "core/RecordFile.h"
#include "core/Transform.h"
#include "platform/files/FailureReason.h"
#include "platform/files/win32/Win32FileServices.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RefusedCreate.h"
#include "tests/support/RowName.h"
#include "tests/support/ScriptedFileServices.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/VectorLines.h"

namespace tf::win32 {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::LittleEndianRecords;
using test::ReadFileBytes;
using test::WriteFileBytes;
using ::tf::test::PrintTo;

// Runs `operation` followed by CheckIO and gives back the code of the raised error, or 0.
template <typename Operation>
IOCode CodeOf(Operation operation, std::string* message = nullptr) {
  operation();
  try {
    CheckIO();
  } catch (const EInOutError& error) {
    if (message != nullptr)
      *message = error.Message();
    return error.Code();
  }
  return 0;
}

// A second opener of the data file, as another program would hold it.
class OtherOpener {
 public:
  OtherOpener(const std::string& path, DWORD access, DWORD shareMode)
      : handle_(::CreateFileA(path.c_str(), access, shareMode, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~OtherOpener() {
    if (handle_ != INVALID_HANDLE_VALUE)
      ::CloseHandle(handle_);
  }
  OtherOpener(const OtherOpener&) = delete;
  OtherOpener& operator=(const OtherOpener&) = delete;

  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

class Win32FileTest : public test::TemporaryDirectoryTest {
 protected:
  std::string dataFile_ = dir_.File("File.dat");
  Win32FileServices services_;
  TRecordFile file_{services_};
};

// ---- Opening: the system's own numbers ---------------------------------------------------

enum class Before {
  Nothing,
  FolderInItsPlace,        // a folder named File.dat
  HeldWithoutSharing,      // another handle, share mode 0
  HeldSharingOnlyReading,  // another reader that does not share writing
  HeldSharingAll,          // another reader and writer that shares both
};

enum class Open { CreateEmpty, OpenExisting };

struct OpenCase {
  const char* name;
  Before before;
  const char* fileName;  // inside the temporary folder
  Open open;
  IOCode code;
  const char* message;  // the text CheckIO raises; unused for code 0
};

constexpr std::array kOpenCases{
    // not there
    OpenCase{"MissingFile", Before::Nothing, "File.dat", Open::OpenExisting, 2, "File not found"},
    OpenCase{"MissingFolderOnCreate", Before::Nothing, "missing\\File.dat", Open::CreateEmpty, 3,
             "Invalid filename"},
    OpenCase{"MissingFolderOnOpen", Before::Nothing, "missing\\File.dat", Open::OpenExisting, 3,
             "Invalid filename"},
    // refused: a folder cannot be opened as a data file
    OpenCase{"FolderOnCreate", Before::FolderInItsPlace, "File.dat", Open::CreateEmpty, 5,
             "File access denied"},
    // another opener: 32 is ERROR_SHARING_VIOLATION, which has no text of its own
    OpenCase{"HeldWithoutSharingOnCreate", Before::HeldWithoutSharing, "File.dat",
             Open::CreateEmpty, 32, "I/O error 32"},
    OpenCase{"HeldWithoutSharingOnOpen", Before::HeldWithoutSharing, "File.dat", Open::OpenExisting,
             32, "I/O error 32"},
    OpenCase{"HeldByReaderThatRefusesWriters", Before::HeldSharingOnlyReading, "File.dat",
             Open::CreateEmpty, 32, "I/O error 32"},
    // our opens share reading and writing, so a sharing opener does not stop them
    OpenCase{"HeldSharingAllOnCreate", Before::HeldSharingAll, "File.dat", Open::CreateEmpty, 0,
             ""},
    OpenCase{"HeldSharingAllOnOpen", Before::HeldSharingAll, "File.dat", Open::OpenExisting, 0, ""},
};

class Win32OpenTest : public Win32FileTest, public testing::WithParamInterface<OpenCase> {};

TEST_P(Win32OpenTest, ReportsTheSystemNumberUnchanged) {
  const OpenCase& row = GetParam();
  std::unique_ptr<OtherOpener> other;
  switch (row.before) {
    case Before::Nothing:
      break;
    case Before::FolderInItsPlace:
      fs::create_directory(dataFile_);
      break;
    case Before::HeldWithoutSharing:
      other = std::make_unique<OtherOpener>(dataFile_, GENERIC_READ | GENERIC_WRITE, 0);
      break;
    case Before::HeldSharingOnlyReading:
      other = std::make_unique<OtherOpener>(dataFile_, GENERIC_READ, FILE_SHARE_READ);
      break;
    case Before::HeldSharingAll:
      other = std::make_unique<OtherOpener>(dataFile_, GENERIC_READ | GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE);
      break;
  }
  if (other) {
    ASSERT_TRUE(other->IsOpen());
  }

  file_.Associate(dir_.File(row.fileName));
  std::string message = "(none raised)";
  const IOCode code = CodeOf(
      [&] {
        if (row.open == Open::CreateEmpty)
          file_.CreateEmpty(4);
        else
          file_.OpenExisting(4);
      },
      &message);

  EXPECT_EQ(code, row.code);
  if (row.code != 0) {
    EXPECT_EQ(message, row.message);
    EXPECT_EQ(file_.State(), FileState::Closed);
    // The companion adds the system's own message for the number.
    EXPECT_EQ(FailureReason(code), SystemErrorText(code));
  } else {
    EXPECT_EQ(file_.State(), FileState::Open);
  }
}

INSTANTIATE_TEST_SUITE_P(Win32, Win32OpenTest, testing::ValuesIn(kOpenCases), test::RowName());

// ---- Anything but a disk file is refused at the open, with 5 ------------------------------

// A named pipe with its server end held here, so a client open of its name succeeds.
class PipeServer {
 public:
  explicit PipeServer(const std::string& name)
      : handle_(::CreateNamedPipeA(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 4096, 4096,
                                   0, nullptr)) {}
  ~PipeServer() {
    if (handle_ != INVALID_HANDLE_VALUE)
      ::CloseHandle(handle_);
  }
  PipeServer(const PipeServer&) = delete;
  PipeServer& operator=(const PipeServer&) = delete;
  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

TEST_F(Win32FileTest, OpenOfAnythingButADiskFileIsRefused) {
  const std::string pipe =
      "\\\\.\\pipe\\typed-files-test-" + std::to_string(::GetCurrentProcessId());
  PipeServer server(pipe);
  ASSERT_TRUE(server.IsOpen());
  struct Row {
    std::string name;
    Open open;
  };
  const std::array rows{Row{"NUL", Open::CreateEmpty}, Row{"NUL", Open::OpenExisting},
                        Row{pipe, Open::OpenExisting}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    file_.Associate(row.name);
    std::string message;
    EXPECT_EQ(CodeOf(
                  [&] {
                    if (row.open == Open::CreateEmpty)
                      file_.CreateEmpty(4);
                    else
                      file_.OpenExisting(4);
                  },
                  &message),
              5);
    EXPECT_EQ(message, "File access denied");
    EXPECT_EQ(file_.State(), FileState::Closed);
  }
}

// ---- The run lock: LockFileEx on a handle of the data file ---------------------------------

// Every spelling of the locked file's path meets the lock, from another handle as another run's
// would be; another file of the same folder does not. Catches a lock named after the path's
// spelling (a mutex), which a short name or another drive's spelling escapes.
TEST_F(Win32FileTest, TheRunLockIsMetByEverySpellingOfTheFileAndNoOtherFile) {
  const std::string longName = dir_.File("Long data file name.dat");
  DataFileLock held;
  ASSERT_EQ(services_.LockDataFile(longName.c_str(), kWaitForever, held), 0);
  ASSERT_TRUE(held.Held());
  std::string upper = longName;
  for (char& c : upper)
    c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  std::vector<std::string> spellings{longName, upper, dir_.File(".\\Long data file name.dat")};
  char shortName[MAX_PATH] = {};
  const DWORD shortLength = ::GetShortPathNameA(longName.c_str(), shortName, MAX_PATH);
  if (shortLength > 0 && shortLength < MAX_PATH)
    spellings.emplace_back(shortName, shortLength);
  for (const std::string& name : spellings) {
    SCOPED_TRACE(name);
    DataFileLock second;
    EXPECT_EQ(services_.LockDataFile(name.c_str(), 100, second), io_code::kSharingViolation);
    EXPECT_EQ(second.file, kNoFile);
  }
  DataFileLock other;
  EXPECT_EQ(services_.LockDataFile(dir_.File("Other.dat").c_str(), 0, other), 0);
  EXPECT_TRUE(other.Held());
  EXPECT_EQ(services_.UnlockDataFile(other), 0);
  EXPECT_EQ(services_.UnlockDataFile(held), 0);
  DataFileLock again;
  EXPECT_EQ(services_.LockDataFile(upper.c_str(), 0, again), 0);
  EXPECT_TRUE(again.Held());
  EXPECT_EQ(services_.UnlockDataFile(again), 0);
}

// What the release does with a data file that the lock's open made: it is removed again unless
// the run's create took it over or something was written to it; a file that was there before is
// never removed. Catches a run that fails between the lock and its create and leaves the file
// that the lock's open made.
enum class Meanwhile { Nothing, TakenOverByTheCreate, Written };

struct MadeFileCase {
  const char* name;
  bool there;
  Meanwhile meanwhile;
  bool removed;
};

constexpr std::array kMadeFiles{
    MadeFileCase{"MadeAndNeverTakenOver", false, Meanwhile::Nothing, true},
    MadeFileCase{"MadeAndTakenOverByTheCreate", false, Meanwhile::TakenOverByTheCreate, false},
    MadeFileCase{"MadeAndWrittenMeanwhile", false, Meanwhile::Written, false},
    MadeFileCase{"ThereBefore", true, Meanwhile::Nothing, false},
};

class MadeFile : public Win32FileTest, public testing::WithParamInterface<MadeFileCase> {};

TEST_P(MadeFile, IsRemovedByTheReleaseOnlyWhileItIsStillTheLocksOwnAndEmpty) {
  const MadeFileCase& row = GetParam();
  if (row.there)
    WriteFileBytes(dataFile_, {1, 2, 3});
  DataFileLock lock;
  ASSERT_EQ(services_.LockDataFile(dataFile_.c_str(), 0, lock), 0);
  EXPECT_EQ(lock.madeAs.empty(), row.there);
  if (row.meanwhile == Meanwhile::TakenOverByTheCreate)
    lock.madeAs.clear();
  if (row.meanwhile == Meanwhile::Written)
    WriteFileBytes(dataFile_, {4});
  EXPECT_EQ(services_.UnlockDataFile(lock), 0);
  EXPECT_EQ(!std::filesystem::exists(dataFile_), row.removed);
}

INSTANTIATE_TEST_SUITE_P(Win32, MadeFile, testing::ValuesIn(kMadeFiles), test::RowName());

// A run that fails at its create leaves the file its lock made only when the removal itself
// fails; the run still fails with its own code and message, and the release tells which file is
// left and why, in the system's words. Catches a removal whose failure is dropped without a word,
// or that replaces the run's failure.
DWORD removalError = 0;  // what the replaced call of the removal fails with

// The open for deletion fails; every other open is the system's.
HANDLE WINAPI CreateFileFailingForDeletion(LPCSTR name, DWORD access, DWORD share,
                                           LPSECURITY_ATTRIBUTES security, DWORD disposition,
                                           DWORD flags, HANDLE templateFile) {
  if ((access & DELETE) != 0) {
    ::SetLastError(removalError);
    return INVALID_HANDLE_VALUE;
  }
  return ::CreateFileA(name, access, share, security, disposition, flags, templateFile);
}
BOOL WINAPI FailingSetFileInformationByHandle(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD) {
  ::SetLastError(removalError);
  return FALSE;
}

struct MadeFileLeftCase {
  const char* name;
  void (*replace)(Win32Calls& calls);  // nullptr: nothing fails
  DWORD error;
  bool left;  // the file is there after the run, and the run is told why
};

constexpr std::array kMadeFilesLeft{
    MadeFileLeftCase{"Removed", nullptr, 0, false},
    MadeFileLeftCase{"OpenForDeletionRefused",
                     [](Win32Calls& c) { c.createFileA = CreateFileFailingForDeletion; },
                     ERROR_SHARING_VIOLATION, true},
    MadeFileLeftCase{
        "DeletionRefused",
        [](Win32Calls& c) { c.setFileInformationByHandle = FailingSetFileInformationByHandle; },
        ERROR_ACCESS_DENIED, true},
};

class MadeFileLeft : public Win32FileTest, public testing::WithParamInterface<MadeFileLeftCase> {};

TEST_P(MadeFileLeft, IsToldAndTheRunKeepsItsOwnFailure) {
  const MadeFileLeftCase& row = GetParam();
  Win32Calls calls = RealWin32Calls();
  if (row.replace != nullptr)
    row.replace(calls);
  removalError = row.error;
  Win32FileServices injected(calls);
  const test::RefusedCreateRun run = test::RunWithTheCreateRefused(injected, dataFile_);
  EXPECT_EQ(run.code, io_code::kAccessDenied);
  EXPECT_EQ(run.message, "File access denied");
  EXPECT_EQ(fs::exists(dataFile_), row.left);
  EXPECT_EQ(run.toldName, row.left ? dataFile_ : "(not told)");
  EXPECT_EQ(run.toldReason, row.left ? SystemErrorText(static_cast<int>(row.error)) : "");
}

INSTANTIATE_TEST_SUITE_P(Win32, MadeFileLeft, testing::ValuesIn(kMadeFilesLeft), test::RowName());

// The lock's handle shares everything, so the run's own opens and other programs that share
// reading and writing are not kept out by it, and it cuts nothing.
TEST_F(Win32FileTest, TheRunLockTakesNothingFromTheRunsOwnOpens) {
  WriteFileBytes(dataFile_, LittleEndianRecords({1, 2}));
  DataFileLock held;
  ASSERT_EQ(services_.LockDataFile(dataFile_.c_str(), 0, held), 0);
  EXPECT_EQ(held.length, 8);
  EXPECT_EQ(ReadFileBytes(dataFile_), LittleEndianRecords({1, 2}));
  file_.Associate(dataFile_);
  file_.ExpectFile(held.identity, 0);
  ASSERT_EQ(CodeOf([&] { file_.CreateEmpty(4); }), 0);
  ASSERT_EQ(CodeOf([&] { file_.WriteRecord(5); }), 0);
  ASSERT_EQ(CodeOf([&] { file_.OpenExisting(4); }), 0);
  std::int32_t value = -1;
  ASSERT_EQ(CodeOf([&] { file_.ReadRecord(value); }), 0);
  EXPECT_EQ(value, 5);
  file_.Associate(dataFile_);  // closes the record handle
  EXPECT_EQ(services_.UnlockDataFile(held), 0);
}

// An open bound to the locked file refuses any other file that the name reaches by then, before
// anything is cut.
TEST_F(Win32FileTest, AnOpenBoundToAnotherFileIsRefusedUntouched) {
  const std::string other = dir_.File("Other.dat");
  WriteFileBytes(other, LittleEndianRecords({7}));
  DataFileLock held;
  ASSERT_EQ(services_.LockDataFile(dataFile_.c_str(), 0, held), 0);
  file_.Associate(other);
  file_.ExpectFile(held.identity, 0);
  EXPECT_EQ(CodeOf([&] { file_.CreateEmpty(4); }), io_code::kSharingViolation);
  EXPECT_EQ(CodeOf([&] { file_.OpenExisting(4); }), io_code::kSharingViolation);
  EXPECT_EQ(CodeOf([&] { file_.OpenForReading(4); }), io_code::kSharingViolation);
  EXPECT_EQ(file_.State(), FileState::Closed);
  EXPECT_EQ(ReadFileBytes(other), LittleEndianRecords({7}));
  EXPECT_EQ(services_.UnlockDataFile(held), 0);
}

// How often the system was asked which file a handle is.
int identityQueries = 0;

BOOL WINAPI CountedGetFileInformationByHandle(HANDLE handle, LPBY_HANDLE_FILE_INFORMATION info) {
  ++identityQueries;
  return ::GetFileInformationByHandle(handle, info);
}

// The identity costs a call of its own, so it is asked only where it is compared: for the lock's
// file, and on an open bound to it. Catches every open of a record file asking for it.
TEST_F(Win32FileTest, AnOpenAsksWhichFileItReachedOnlyWhenBoundToOne) {
  WriteFileBytes(dataFile_, LittleEndianRecords({1}));
  Win32Calls calls = RealWin32Calls();
  calls.getFileInformationByHandle = CountedGetFileInformationByHandle;
  Win32FileServices counted(calls);
  identityQueries = 0;
  DataFileLock held;
  ASSERT_EQ(counted.LockDataFile(dataFile_.c_str(), 0, held), 0);
  EXPECT_EQ(identityQueries, 1);
  for (const Disposition disposition :
       {Disposition::CreateAlways, Disposition::OpenExisting, Disposition::ReadExisting}) {
    for (const FileIdentity* sameAs : std::array<const FileIdentity*, 2>{nullptr, &held.identity}) {
      SCOPED_TRACE(testing::Message() << "disposition " << static_cast<int>(disposition)
                                      << (sameAs != nullptr ? ", bound" : ", not bound"));
      identityQueries = 0;
      FileHandle file = kNoFile;
      ASSERT_EQ(counted.Open(dataFile_.c_str(), disposition, {sameAs}, file), 0);
      EXPECT_EQ(counted.Close(file), 0);
      EXPECT_EQ(identityQueries, sameAs != nullptr ? 1 : 0);
    }
  }
  EXPECT_EQ(counted.UnlockDataFile(held), 0);
}

// A listing opens the data file for reading only: nothing can be written through its handle.
TEST_F(Win32FileTest, OpenForReadingWritesNothing) {
  WriteFileBytes(dataFile_, LittleEndianRecords({1}));
  file_.Associate(dataFile_);
  ASSERT_EQ(CodeOf([&] { file_.OpenForReading(4); }), 0);
  EXPECT_EQ(CodeOf([&] { file_.WriteRecord(9); }), io_code::kAccessDenied);
  EXPECT_EQ(ReadFileBytes(dataFile_), LittleEndianRecords({1}));
  file_.Associate(dataFile_);
}

// ---- Read-only file: needs an unprivileged user --------------------------------------------
// Wine maps the read-only attribute onto the file's write permission, which does not stop
// root; CTest runs these tests alone, as an unprivileged user (run-unprivileged.sh).

TEST_F(Win32FileTest, UnprivilegedCreateEmptyOnReadOnlyFileIsAccessDenied) {
  WriteFileBytes(dataFile_, LittleEndianRecords({1}));
  ASSERT_TRUE(::SetFileAttributesA(dataFile_.c_str(), FILE_ATTRIBUTE_READONLY));
  file_.Associate(dataFile_);

  std::string message;
  EXPECT_EQ(CodeOf([&] { file_.CreateEmpty(4); }, &message), 5);
  EXPECT_EQ(message, "File access denied");
  EXPECT_EQ(file_.State(), FileState::Closed);
  EXPECT_EQ(CodeOf([&] { file_.OpenExisting(4); }), 5);
  EXPECT_EQ(ReadFileBytes(dataFile_), LittleEndianRecords({1}));
  // The folder's clean-up cannot delete a read-only file.
  ASSERT_TRUE(::SetFileAttributesA(dataFile_.c_str(), FILE_ATTRIBUTE_NORMAL));
}

// ---- Record bytes and positions through the real calls ------------------------------------

TEST_F(Win32FileTest, CreateEmptyCutsTheFileAndRecordsAreLittleEndian) {
  WriteFileBytes(dataFile_, Bytes(10, 0xAA));
  file_.Associate(dataFile_);
  ASSERT_EQ(CodeOf([&] { file_.CreateEmpty(4); }), 0);
  EXPECT_TRUE(ReadFileBytes(dataFile_).empty());

  for (const std::int32_t value : {1, -2, 300})
    ASSERT_EQ(CodeOf([&] { file_.WriteRecord(value); }), 0);

  // Visible to another reader at once: nothing is buffered in the program.
  EXPECT_EQ(ReadFileBytes(dataFile_),
            (Bytes{0x01, 0x00, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0x2C, 0x01, 0x00, 0x00}));
}

TEST_F(Win32FileTest, PartialRecordAtTheEndCountsAsTheEnd) {
  WriteFileBytes(dataFile_, {7, 0, 0, 0, 9, 9});
  file_.Associate(dataFile_);
  ASSERT_EQ(CodeOf([&] { file_.OpenExisting(4); }), 0);

  EXPECT_FALSE(file_.AtEnd());
  std::int32_t value = -1;
  ASSERT_EQ(CodeOf([&] { file_.ReadRecord(value); }), 0);
  EXPECT_EQ(value, 7);
  EXPECT_TRUE(file_.AtEnd());
  EXPECT_EQ(CodeOf([&] { file_.ReadRecord(value); }), 100);
}

TEST_F(Win32FileTest, SeekingPastFourGibibytesKeepsAllSixtyFourBits) {
  FileHandle handle = kNoFile;
  ASSERT_EQ(services_.Open(dataFile_.c_str(), Disposition::CreateAlways, {}, handle), 0);
  // Moving the pointer past the end writes nothing, so this costs no disk space.
  const std::int64_t beyond = (std::int64_t{5} << 30) + 4;
  EXPECT_EQ(services_.Seek(handle, beyond), 0);
  std::int64_t position = -1;
  EXPECT_EQ(services_.Position(handle, position), 0);
  EXPECT_EQ(position, beyond);
  std::int64_t length = -1;
  EXPECT_EQ(services_.Length(handle, length), 0);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(services_.Close(handle), 0);
}

// ---- Injected failures: each call's number passes through --------------------------------

// What the replaced calls report; set by each row before it runs.
DWORD injectedError = 0;
DWORD injectedTransfer = 0;

DWORD WINAPI InjectedLastError() {
  return injectedError;
}
BOOL WINAPI FailingReadFile(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED) {
  return FALSE;
}
BOOL WINAPI FailingWriteFile(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED) {
  return FALSE;
}
BOOL WINAPI ShortReadFile(HANDLE, LPVOID, DWORD, LPDWORD transferred, LPOVERLAPPED) {
  *transferred = injectedTransfer;
  return TRUE;
}
BOOL WINAPI ShortWriteFile(HANDLE, LPCVOID, DWORD, LPDWORD transferred, LPOVERLAPPED) {
  *transferred = injectedTransfer;
  return TRUE;
}
BOOL WINAPI FailingSetFilePointerEx(HANDLE, LARGE_INTEGER, PLARGE_INTEGER, DWORD) {
  return FALSE;
}
BOOL WINAPI FailingGetFileSizeEx(HANDLE, PLARGE_INTEGER) {
  return FALSE;
}

enum class Operation { Read, Write, Seek, AtEnd };

struct InjectedCase {
  const char* name;
  void (*replace)(Win32Calls& calls);
  DWORD error;     // GetLastError's number after the failing call
  DWORD transfer;  // bytes a short call reports
  Operation operation;
  IOCode code;
};

constexpr std::array kInjectedCases{
    // failed calls: the number as it is
    InjectedCase{"ReadFailsWithLockViolation", [](Win32Calls& c) { c.readFile = FailingReadFile; },
                 33, 0, Operation::Read, 33},
    InjectedCase{"WriteFailsWithDiskFull", [](Win32Calls& c) { c.writeFile = FailingWriteFile; },
                 112, 0, Operation::Write, 112},
    InjectedCase{"WriteFailsWithDeviceError", [](Win32Calls& c) { c.writeFile = FailingWriteFile; },
                 1117, 0, Operation::Write, 1117},
    InjectedCase{"SeekFailsWithNegativeSeek",
                 [](Win32Calls& c) { c.setFilePointerEx = FailingSetFilePointerEx; }, 131, 0,
                 Operation::Seek, 131},
    InjectedCase{"PositionQueryFails",
                 [](Win32Calls& c) { c.setFilePointerEx = FailingSetFilePointerEx; }, 6, 0,
                 Operation::AtEnd, 6},
    InjectedCase{"SizeQueryFails", [](Win32Calls& c) { c.getFileSizeEx = FailingGetFileSizeEx; },
                 1117, 0, Operation::AtEnd, 1117},
    // calls that succeed with fewer bytes: the record layer's own codes
    InjectedCase{"ShortRead", [](Win32Calls& c) { c.readFile = ShortReadFile; }, 0, 3,
                 Operation::Read, 100},
    InjectedCase{"ShortWrite", [](Win32Calls& c) { c.writeFile = ShortWriteFile; }, 0, 2,
                 Operation::Write, 101},
};

class Win32InjectedTest : public Win32FileTest, public testing::WithParamInterface<InjectedCase> {};

TEST_P(Win32InjectedTest, PassesTheNumberThrough) {
  const InjectedCase& row = GetParam();
  WriteFileBytes(dataFile_, LittleEndianRecords({5}));
  Win32Calls calls = RealWin32Calls();
  row.replace(calls);
  calls.getLastError = InjectedLastError;
  injectedError = row.error;
  injectedTransfer = row.transfer;
  Win32FileServices injected(calls);
  TRecordFile file(injected);
  file.Associate(dataFile_);
  ASSERT_EQ(CodeOf([&] { file.OpenExisting(4); }), 0);
  // Pre-set to a reason this failure would never give, so a backend that remembers nothing is
  // caught; a short transfer, the record layer's own code, is never remembered.
  RememberOwnReason(row.code, OwnReason::DataFileReplaced);

  std::int32_t value = -1;
  const IOCode code = CodeOf([&] {
    switch (row.operation) {
      case Operation::Read:
        file.ReadRecord(value);
        break;
      case Operation::Write:
        file.WriteRecord(9);
        break;
      case Operation::Seek:
        file.SeekRecord(1);
        break;
      case Operation::AtEnd:
        static_cast<void>(file.AtEnd());
        break;
    }
  });

  EXPECT_EQ(code, row.code);
  EXPECT_EQ(FailureReason(code), row.error != 0 ? SystemErrorText(static_cast<int>(row.error))
                                                : "the data file was replaced during the run");
  EXPECT_EQ(value, -1) << "a failed read must not deliver a value";
  EXPECT_EQ(file.State(), FileState::Open);
}

INSTANTIATE_TEST_SUITE_P(Win32, Win32InjectedTest, testing::ValuesIn(kInjectedCases),
                         test::RowName());

BOOL WINAPI FailingLockFileEx(HANDLE, DWORD, DWORD, DWORD, DWORD, LPOVERLAPPED) {
  return FALSE;
}

// A file system that keeps no byte-range locks takes the run unlocked, and the reason the
// caller shows is the system's own text, as the POSIX backend gives it, not a bare number.
TEST_F(Win32FileTest, LockThatTheFileSystemDoesNotKeepSaysWhy) {
  Win32Calls calls = RealWin32Calls();
  calls.lockFileEx = FailingLockFileEx;
  calls.getLastError = InjectedLastError;
  injectedError = ERROR_NOT_SUPPORTED;
  Win32FileServices injected(calls);
  DataFileLock lock;
  ASSERT_EQ(injected.LockDataFile(dataFile_.c_str(), 0, lock), 0);
  EXPECT_NE(lock.file, kNoFile);
  EXPECT_FALSE(lock.Held());
  EXPECT_EQ(lock.reason, SystemErrorText(ERROR_NOT_SUPPORTED));
  EXPECT_EQ(injected.UnlockDataFile(lock), 0);
}

}  // namespace
}  // namespace tf::win32
