// Refused access for real: a read-only File.dat and a folder that cannot be written. The tests
// run as root in CI, where mode bits refuse nothing, so the record operations run in a child
// process that has dropped to an unprivileged user; the parent checks what the child saw and
// that the old file is unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/CheckIO.h"
#include "core/Exception.h"
#include "core/RecordFile.h"
#include "core/Transform.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/UnprivilegedChild.h"
#include "tests/support/VectorLines.h"

namespace tf::test {
namespace {

namespace fs = std::filesystem;

std::string StateName(FileState state) {
  switch (state) {
    case FileState::Unassigned:
      return "Unassigned";
    case FileState::Closed:
      return "Closed";
    case FileState::Open:
      return "Open";
  }
  return "?";
}

// What an open in the child ended with, as one comparable text.
std::string OpenOutcome(const std::string& path, bool create) {
  TRecordFile file;
  file.Associate(path);
  if (create)
    file.CreateEmpty(4);
  else
    file.OpenExisting(4);
  std::string outcome = "no error";
  try {
    CheckIO();
  } catch (const EInOutError& error) {
    outcome = std::to_string(error.Code()) + " " + error.Message();
  }
  return outcome + ", " + StateName(file.State()) + ", pending " + std::to_string(PendingIOCode());
}

class AccessDeniedTest : public TemporaryDirectoryTest {
 protected:
  void SetUp() override {
    // The unprivileged user must reach into the folder to be refused by the file itself.
    fs::permissions(dir_.Path(), fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
  }

  void MakeReadOnlyDataFile() {
    WriteFileBytes(path_, kOldBytes);
    fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }

  const Bytes kOldBytes = LittleEndianRecords({11, 22, 33});
  std::string path_ = dir_.File("File.dat");
};

TEST_F(AccessDeniedTest, CreateEmptyOnAReadOnlyFileGivesCode5AndLeavesItUnchanged) {
  MakeReadOnlyDataFile();
  EXPECT_EQ(RunInUnprivilegedChild([&] { return OpenOutcome(path_, true); }),
            "5 File access denied, Closed, pending 0");
  EXPECT_EQ(ReadFileBytes(path_), kOldBytes);
}

TEST_F(AccessDeniedTest, OpenExistingOnAReadOnlyFileGivesCode5) {
  MakeReadOnlyDataFile();
  EXPECT_EQ(RunInUnprivilegedChild([&] { return OpenOutcome(path_, false); }),
            "5 File access denied, Closed, pending 0");
  EXPECT_EQ(ReadFileBytes(path_), kOldBytes);
}

TEST_F(AccessDeniedTest, CreateEmptyInAnUnwritableFolderGivesCode5) {
  const fs::path folder = dir_.Path() / "locked";
  fs::create_directory(folder);
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
  const std::string path = (folder / "File.dat").string();
  EXPECT_EQ(RunInUnprivilegedChild([&] { return OpenOutcome(path, true); }),
            "5 File access denied, Closed, pending 0");
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(AccessDeniedTest, TransformOnAReadOnlyFileStopsAtTheCreate) {
  MakeReadOnlyDataFile();
  const std::string seen = RunInUnprivilegedChild([&] {
    TRecordFile file;
    VectorInputLines input({"1", "2"});
    VectorOutputLines output({"left from before"});
    try {
      RunTransform(file, input, output, path_);
      return std::string("no error");
    } catch (const EInOutError& error) {
      return std::to_string(error.Code()) + " " + error.Message() + ", " + StateName(file.State()) +
             ", " + std::to_string(output.Lines().size()) + " output lines, " +
             std::to_string(input.FetchedIndexes().size()) + " lines fetched";
    }
  });
  EXPECT_EQ(seen, "5 File access denied, Closed, 0 output lines, 0 lines fetched");
  EXPECT_EQ(ReadFileBytes(path_), kOldBytes);
}

}  // namespace
}  // namespace tf::test
