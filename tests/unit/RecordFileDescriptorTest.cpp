// The record file releases every handle it replaces: Associate and the opens on an Open
// variable close the old one, so repeated runs leave exactly one descriptor behind. Counted
// in /proc/self/fd, where a leak shows whatever the file services report.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/CheckIO.h"
#include "core/RecordFile.h"
#include "tests/support/OpenDescriptors.h"
#include "tests/support/TemporaryDirectory.h"

namespace tf::test {
namespace {

class RecordFileDescriptorTest : public TemporaryDirectoryTest {
 protected:
  void TearDown() override { SetPendingIOCode(0); }

  std::string path_ = dir_.File("File.dat");
};

TEST_F(RecordFileDescriptorTest, ReplacingAnOpenHandleLeaksNone) {
  const std::int64_t before = OpenDescriptorCount();
  {
    TRecordFile file;
    for (int run = 0; run < 20; ++run) {
      file.Associate(path_);  // on an Open variable from the second run on
      file.CreateEmpty(4);
      file.WriteRecord(run);
      file.OpenExisting(4);  // directly on an Open variable
      file.CreateEmpty(4);
      CheckIO();
      EXPECT_EQ(OpenDescriptorCount(), before + 1) << "run " << run;
    }
    file.Associate(path_);
    EXPECT_EQ(OpenDescriptorCount(), before) << "Associate kept the old handle";
    file.CreateEmpty(4);
    CheckIO();
  }
  EXPECT_EQ(OpenDescriptorCount(), before) << "the variable's end kept its handle";
}

TEST_F(RecordFileDescriptorTest, AFailedOpenOnAnOpenVariableStillClosesTheOldHandle) {
  const std::int64_t before = OpenDescriptorCount();
  TRecordFile file;
  file.Associate(dir_.File("missing"));
  file.CreateEmpty(4);
  CheckIO();
  ASSERT_EQ(OpenDescriptorCount(), before + 1);
  file.Associate(dir_.File("no-folder/File.dat"));
  file.CreateEmpty(4);
  EXPECT_EQ(PendingIOCode(), 3);  // the folder is missing
  EXPECT_EQ(file.State(), FileState::Closed);
  EXPECT_EQ(OpenDescriptorCount(), before);
}

}  // namespace
}  // namespace tf::test
