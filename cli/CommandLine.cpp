// Option parsing with getopt_long, which moves options found after an operand ahead of it
// (unless POSIXLY_CORRECT is set); errors are described, not printed, so main decides where.
#include "cli/CommandLine.h"

#include <getopt.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace tf::cli {
namespace {

const option kLongOptions[] = {
    {"data", required_argument, nullptr, 'd'}, {"wait", required_argument, nullptr, 'w'},
    {"force", no_argument, nullptr, 'f'},      {"list", no_argument, nullptr, 'l'},
    {"trace", no_argument, nullptr, 't'},      {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},    {nullptr, 0, nullptr, 0},
};

std::string Quoted(std::string_view problem, std::string_view word) {
  std::string text;
  text.reserve(problem.size() + word.size() + 4);
  text.append(problem).append(": '").append(word).append("'");
  return text;
}

// What is wrong with a long option that getopt_long refused, told from the word as typed
// ("--name" or "--name=value", the name perhaps shortened) rather than from what getopt_long
// returned, which differs between its implementations for the same word.
std::string LongOptionProblem(std::string_view word) {
  std::string_view name = word.substr(2);
  name = name.substr(0, name.find('='));
  const option* found = nullptr;
  int matches = 0;
  for (const option* candidate = kLongOptions; candidate->name != nullptr; ++candidate) {
    const std::string_view candidateName = candidate->name;
    if (candidateName == name) {
      found = candidate;
      matches = 1;
      break;
    }
    if (candidateName.starts_with(name)) {
      found = candidate;
      ++matches;
    }
  }
  if (matches == 0)
    return Quoted("unknown option", word);
  if (matches > 1)
    return Quoted("ambiguous option", word);
  // The one option it names was refused: it takes no value and got one, or the other way round.
  if (found->has_arg == no_argument)
    return Quoted("option takes no value", word);
  return Quoted("option needs a value", word);
}

// The problem with the option getopt_long just refused (`result` is ':' or '?'). A long option
// is always a word of its own, the one just passed, and is named as typed. A short one is named
// by its letter, as it may stand inside a group ("-tx"); there the word just passed can be an
// earlier one, since getopt_long moves on only at the end of the group. `before` is optind at
// the call.
std::string RefusedOptionProblem(int result, int before, char** argv) {
  if (optind > before) {
    const std::string_view word = argv[optind - 1];
    if (word.starts_with("--"))
      return LongOptionProblem(word);
  }
  const char letter[] = {'-', static_cast<char>(optopt), '\0'};
  return Quoted(result == ':' ? "option needs a value" : "unknown option", letter);
}

// SECONDS of --wait as milliseconds: decimal digits alone (no sign, no space), up to
// kLongestWaitSeconds; nothing for anything else.
std::optional<std::int32_t> WaitMilliseconds(std::string_view seconds) {
  std::uint32_t value = 0;
  const char* const end = seconds.data() + seconds.size();
  const auto [stop, error] = std::from_chars(seconds.data(), end, value);
  if (seconds.empty() || error != std::errc() || stop != end ||
      value > static_cast<std::uint32_t>(kLongestWaitSeconds)) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value) * 1000;
}

}  // namespace

Options ParseCommandLine(int argc, char** argv) {
  Options options;
  opterr = 0;  // getopt's own messages would bypass our format
  optind = 0;  // a full restart: also forgets a group left half read, and reads POSIXLY_CORRECT
  for (;;) {
    optopt = 0;
    const int before = optind == 0 ? 1 : optind;
    const int option = getopt_long(argc, argv, ":d:w:flthV", kLongOptions, nullptr);
    if (option == -1)
      break;
    switch (option) {
      case 'd':
        options.dataPath = optarg;
        break;
      case 'w':
        if (const std::optional<std::int32_t> wait = WaitMilliseconds(optarg)) {
          options.lockWaitMilliseconds = *wait;
          break;
        }
        options.action = Options::Action::UsageError;
        options.problem = Quoted("invalid number of seconds to wait", optarg);
        return options;
      case 'f':
        options.force = true;
        break;
      case 'l':
        options.action = Options::Action::List;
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
        options.problem = RefusedOptionProblem(option, before, argv);
        return options;
    }
  }
  const int operands = argc - optind;
  std::string problem;
  if (operands > 1 && options.action == Options::Action::Run)
    problem = "more than one input file";
  else if (operands > 0 && options.action == Options::Action::List)
    problem = Quoted("--list reads no input file", argv[optind]);
  else if (operands == 1)
    options.inputPath = argv[optind];
  if (problem.empty() && options.dataPath.empty())
    problem = "the data file name is empty";
  // "-" names a standard stream everywhere else on the line; a data file must be a file.
  if (problem.empty() && options.dataPath == "-")
    problem = "the data file cannot be '-' (write './-' for a file of that name)";
  if (!problem.empty()) {
    options.action = Options::Action::UsageError;
    options.problem = std::move(problem);
  }
  return options;
}

}  // namespace tf::cli
