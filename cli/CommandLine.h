// The command line of typed-files-cli: [--data PATH] [--trace] [FILE], --help, --version.
// Options may stand anywhere among the operands; "--" ends them.
#pragma once

#include <cstdint>
#include <string>

namespace tf::cli {

struct Options {
  enum class Action { Run, Help, Version, UsageError };
  Action action = Action::Run;
  std::string dataPath = "File.dat";
  std::string inputPath = "-";  // "-" is standard input
  bool trace = false;
  std::int32_t lockWaitMilliseconds = -1;  // kWaitForever: as long as another run holds the file
  std::string problem;                     // what was wrong, for UsageError
};

Options ParseCommandLine(int argc, char** argv);

inline constexpr const char* kUsage = "Usage: typed-files-cli [--data PATH] [--trace] [FILE]";
inline constexpr const char* kTryHelp = "Try 'typed-files-cli --help' for more information.";

}  // namespace tf::cli
