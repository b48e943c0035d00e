// Option parsing with getopt_long, which moves options found after an operand ahead of it;
// errors are described, not printed, so main decides where.
#include "cli/CommandLine.h"

#include <getopt.h>

#include <string>

namespace tf::cli {
namespace {

// The option getopt_long just refused. An unknown short one is named by its letter, as it may
// stand inside a group ("-tx"); otherwise the word as written is the one just passed.
std::string OptionName(int option, char** argv) {
  if (option == '?' && optopt > 0)
    return std::string("-") + static_cast<char>(optopt);
  return argv[optind - 1];
}

}  // namespace

Options ParseCommandLine(int argc, char** argv) {
  static const option kLongOptions[] = {
      {"data", required_argument, nullptr, 'd'},
      {"trace", no_argument, nullptr, 't'},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  Options options;
  opterr = 0;  // getopt's own messages would bypass our format
  optind = 1;
  for (;;) {
    optopt = 0;
    const int option = getopt_long(argc, argv, ":d:thV", kLongOptions, nullptr);
    if (option == -1)
      break;
    switch (option) {
      case 'd':
        options.dataPath = optarg;
        break;
      case 't':
        options.trace = true;
        break;
      case 'h':
        options.action = Options::Action::Help;
        return options;
      case 'V':
        options.action = Options::Action::Version;
        return options;
      default:
        options.action = Options::Action::UsageError;
        options.problem =
            std::string(option == ':' ? "option needs a value: '" : "unknown option: '") +
            OptionName(option, argv) + "'";
        return options;
    }
  }
  const int operands = argc - optind;
  if (operands > 1) {
    options.action = Options::Action::UsageError;
    options.problem = "more than one input file";
  } else if (operands == 1) {
    options.inputPath = argv[optind];
  }
  if (options.action == Options::Action::Run && options.dataPath.empty()) {
    options.action = Options::Action::UsageError;
    options.problem = "the data file name is empty";
  }
  return options;
}

}  // namespace tf::cli
