// Entry point of the Win32 window tests: the program's own application object (so the guard and
// the failure display under test are the real ones), in a temporary working folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/DataFile.h"
#include "platform/window/Application.h"
#include "tests/support/TemporaryDirectory.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Every run of the command writes File.dat into the working folder.
  const tf::test::TemporaryDirectory folder;
  const std::filesystem::path started = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  int status = 0;
  {
    tf::TApplication application;
    status = RUN_ALL_TESTS();
  }
  // The last run leaves File.dat open; Associate closes it, so the folder can be removed.
  tf::DataFile().Associate(tf::kDataFileName);
  std::filesystem::current_path(started);
  return status;
}
