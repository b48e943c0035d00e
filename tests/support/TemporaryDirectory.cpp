// Temporary directories: a random name under the system's temporary folder, created
// exclusively so two test processes never share one.
#include "tests/support/TemporaryDirectory.h"

#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace tf::test {
namespace fs = std::filesystem;

TemporaryDirectory::TemporaryDirectory() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = fs::temp_directory_path() / ("tf-test-" + std::to_string(random()));
    if (fs::create_directory(candidate)) {  // false when the name is taken
      path_ = std::move(candidate);
      return;
    }
  }
  throw std::runtime_error("no unique temporary directory could be created");
}

TemporaryDirectory::~TemporaryDirectory() {
  // A test may have taken the write bit from a folder; give it back so everything can go.
  std::error_code ignored;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_directory(ignored))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  if (fs::remove_all(path_, ignored) == static_cast<std::uintmax_t>(-1) || ignored)
    ADD_FAILURE() << "could not remove " << path_ << ": " << ignored.message();
}

}  // namespace tf::test
