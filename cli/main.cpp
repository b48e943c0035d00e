// typed-files-cli: the transform of the window program for scripts and large inputs. Lines come
// from FILE or standard input, the records go to the data file, the listing to standard output.
#include <fcntl.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>

#include "cli/CommandLine.h"
#include "cli/InputText.h"
#include "cli/OutputText.h"
#include "cli/TracingFileServices.h"
#include "core/Exception.h"
#include "core/RecordFile.h"
#include "core/Transform.h"
#include "platform/FailureText.h"
#include "platform/FileServices.h"

namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsageError = 2;

void PrintHelp() {
  std::printf(
      "%s\n\n"
      "Writes the integers of FILE (or standard input, also for \"-\"), one per line, as 4-byte\n"
      "little-endian records into the data file, replaces every record strictly between the\n"
      "first largest and the first smallest with their wrapped 32-bit sum, and lists the file.\n\n"
      "  -d, --data PATH  the data file (default File.dat in the current directory)\n"
      "  -t, --trace      report each record operation on standard error\n"
      "  -h, --help       show this help\n"
      "  -V, --version    show the version\n",
      tf::cli::kUsage);
}

int Fail(const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "typed-files-cli: %s\n", tf::platform::FailureText(message).c_str());
  return kFailure;
}

// A standard stream the caller closed stays closed for us, but its descriptor is taken by
// /dev/null opened the wrong way round, so using the stream fails with "Bad file descriptor"
// and no later open (the data file) gets its number: otherwise the listing or the trace would
// be written into File.dat.
void ReserveClosedStandardDescriptors() {
#ifndef _WIN32
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) == -1 && errno == EBADF) {
      // The lowest free number is this one, as the lower ones are taken by now.
      (void)::open("/dev/null", (descriptor == 0 ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
    }
  }
#endif
}

int Run(const tf::cli::Options& options) {
  // The input is opened first, so a bad FILE leaves the data file untouched.
  std::unique_ptr<tf::InputLines> input = tf::cli::OpenInputLines(options.inputPath);
  tf::cli::TracingFileServices tracing(tf::platform::SystemFileServices(), stderr);
  // A trace has several lines per record; unbuffered, each would be a system call of its own.
  if (options.trace)
    std::setvbuf(stderr, nullptr, _IOFBF, 1 << 16);
  tf::platform::FileServices& services = options.trace
                                             ? static_cast<tf::platform::FileServices&>(tracing)
                                             : tf::platform::SystemFileServices();
  tf::TRecordFile file(services);
  tf::cli::StreamOutputLines output(stdout, "standard output");
  tf::RunTransform(file, *input, output, options.dataPath);
  output.Finish();
  return kSuccess;
}

}  // namespace

int main(int argc, char** argv) {
  ReserveClosedStandardDescriptors();
  // A reader that stops early ends us quietly, also when the caller left SIGPIPE ignored.
#ifdef SIGPIPE
  std::signal(SIGPIPE, SIG_DFL);
#endif
  const tf::cli::Options options = tf::cli::ParseCommandLine(argc, argv);
  switch (options.action) {
    case tf::cli::Options::Action::Help:
      PrintHelp();
      return std::fflush(stdout) == 0 ? kSuccess : kFailure;
    case tf::cli::Options::Action::Version:
      std::printf("typed-files-cli %s\n", TF_VERSION);
      return std::fflush(stdout) == 0 ? kSuccess : kFailure;
    case tf::cli::Options::Action::UsageError:
      std::fprintf(stderr, "typed-files-cli: %s\n%s\n", options.problem.c_str(), tf::cli::kUsage);
      return kUsageError;
    case tf::cli::Options::Action::Run:
      break;
  }
  try {
    return Run(options);
  } catch (const tf::Exception& error) {
    return Fail(error.Message());
  } catch (const std::exception& error) {  // out of memory and the like
    return Fail(error.what());
  }
}
