// The command line of typed-files-cli: [--data PATH] [--wait SECONDS] [--force] [--trace]
// [FILE], --list, --help, --version. Options may stand anywhere among the operands ("--" ends
// them), except with POSIXLY_CORRECT set in the environment, where the first operand ends them.
#pragma once

#include <cstdint>
#include <string>

#include "core/DataFile.h"
#include "platform/files/FileServices.h"

namespace tf::cli {

struct Options {
  // List: print the records of the existing data file, changing nothing.
  enum class Action { Run, List, Help, Version, UsageError };
  Action action = Action::Run;
  std::string dataPath{tf::kDataFileName};
  std::string inputPath = "-";  // "-" is standard input
  bool trace = false;
  // Also a data file whose length is no whole number of records is emptied and written.
  bool force = false;
  // How long a run waits for another run that holds the same data file: 0 not at all,
  // kWaitForever as long as it takes.
  std::int32_t lockWaitMilliseconds = tf::kWaitForever;
  std::string problem;  // what was wrong, for UsageError
};

// The longest --wait, in seconds: its milliseconds still fit a signed 32-bit number.
inline constexpr std::int32_t kLongestWaitSeconds = 2147483;

Options ParseCommandLine(int argc, char** argv);

inline constexpr const char* kUsage =
    "Usage: typed-files-cli [OPTION]... [FILE]\n"
    "  or:  typed-files-cli --list [--data PATH] [--wait SECONDS] [--trace]";
inline constexpr const char* kTryHelp = "Try 'typed-files-cli --help' for more information.";

}  // namespace tf::cli
