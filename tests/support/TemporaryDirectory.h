// A fresh, empty directory per test, removed with everything in it afterwards, and a
// GoogleTest fixture that holds one. Tests pass full paths into it instead of changing the
// current directory, so tests can run in parallel.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

namespace tf::test {

class TemporaryDirectory {
 public:
  TemporaryDirectory();  // under the system's temporary folder, with a unique name
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The full path of `name` inside the directory, as a string for the record file's name.
  std::string File(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

class TemporaryDirectoryTest : public testing::Test {
 protected:
  TemporaryDirectory dir_;
};

}  // namespace tf::test
