// typed-files-cli: the transform of the window program for scripts and large inputs. Lines come
// from FILE or standard input, the records go to the data file, the listing to standard output.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/About.h"
#include "base/FailureText.h"
#include "cli/CommandLine.h"
#include "cli/DataFileText.h"
#include "cli/InputText.h"
#include "cli/OutputText.h"
#include "cli/TracingFileServices.h"
#include "core/Exception.h"
#include "core/RecordFile.h"
#include "core/RunLock.h"
#include "core/Transform.h"
#include "platform/files/CommandLineFiles.h"
#include "platform/files/FailureReason.h"
#include "platform/files/FileServices.h"

namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsageError = 2;

constexpr const char* kHelp =
    "Transform a typed file of 32-bit integers in place.\n"
    "\n"
    "Writes the integers of FILE (or of standard input, when FILE is absent or\n"
    "\"-\"), one per line, as 4-byte little-endian records into the data file, and\n"
    "replaces every record strictly between the first largest and the first\n"
    "smallest record with the wrapped 32-bit sum of those records. Then it lists\n"
    "the file on standard output, one number per line.\n"
    "\n"
    "The data file is created, or emptied, on every run. An existing one that is\n"
    "not empty and whose length is not a whole number of 4-byte records, or that\n"
    "reads as text (valid UTF-8 without a NUL byte, ending in a line break), is\n"
    "not a data file and is refused, unless --force is given.\n"
    "\n"
    "Each line holds one integer: decimal, or hexadecimal after \"$\", \"x\" or \"0x\"\n"
    "(\"X\", \"0X\" too), with an optional \"-\" or \"+\" and any number of\n"
    "leading spaces; for example \"42\", \"  -7\", \"+007\", \"$FF\", \"x1f\", \"-0x10\".\n"
    "Decimal values range from -2147483648 to 2147483647; hexadecimal ones up to\n"
    "FFFFFFFF are taken as 32-bit two's complement (\"$FFFFFFFF\" is -1). Nothing\n"
    "else may stand on a line, not even a trailing space. A line ends at LF; a CR\n"
    "right before it is dropped.\n"
    "\n"
    "Options:\n"
    "  -d, --data=PATH     the data file (default File.dat in the current directory)\n"
    "  -f, --force         empty and write the data file even when its length is not\n"
    "                      a whole number of records or it reads as text\n"
    "  -l, --list          list the records of the existing data file and change\n"
    "                      nothing; a partial record at its end is a failure\n"
    "  -w, --wait=SECONDS  how long to wait for another run on the same data file,\n"
    "                      in whole seconds up to 2147483; 0 does not wait at all,\n"
    "                      and without --wait a run waits as long as it takes.\n"
    "                      After a second of waiting it says so on standard error;\n"
    "                      a run that gives up fails with \"I/O error 32\", status 1\n"
    "  -t, --trace         report each record operation on standard error\n"
    "  -h, --help          show this help and exit\n"
    "  -V, --version       show the version and exit\n"
    "\n"
    "Options may stand before or after FILE, but only before it when\n"
    "POSIXLY_CORRECT is set in the environment; \"--\" ends them.\n"
    "\n"
    "Exit status:\n"
    "  0  success\n"
    "  1  failure: a line that is not a number, no numbers at all, or a data file,\n"
    "     input or output that cannot be used; the message names the file (and the\n"
    "     line). For the data file it gives the I/O error's text as the window\n"
    "     program shows it, then the system's reason in parentheses where there\n"
    "     is one: \"x.dat: Invalid filename. (No such file or directory)\"\n"
    "  2  usage error, also when FILE, standard output or standard error is the\n"
    "     data file, or the data file holds no whole number of records or reads as\n"
    "     text; no file is created or changed\n";

// Writes `text` whole to standard output; a full device or closed stream is a failure.
void WriteToStandardOutput(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    throw tf::cli::OutputError(std::string("cannot write standard output: ") +
                               std::strerror(errno));
  }
}

// Writes "typed-files-cli: ", the pieces and `end` to standard error, whole even where they
// hold a NUL. A message of common length goes out in one write; a longer one (it may quote a
// rejected line of any length) piece by piece, so the line it quotes is not copied again.
void Complain(std::initializer_list<std::string_view> pieces, std::string_view end = "\n") {
  constexpr std::string_view kPrefix = "typed-files-cli: ";
  constexpr std::size_t kLongestJoined = 4096;
  std::fflush(stdout);
  std::size_t size = kPrefix.size() + end.size();
  for (const std::string_view piece : pieces)
    size += piece.size();
  if (size <= kLongestJoined) {
    std::string line;
    line.reserve(size);
    line.append(kPrefix);
    for (const std::string_view piece : pieces)
      line.append(piece);
    line.append(end);
    std::fwrite(line.data(), 1, line.size(), stderr);
  } else {
    std::fwrite(kPrefix.data(), 1, kPrefix.size(), stderr);
    for (const std::string_view piece : pieces)
      std::fwrite(piece.data(), 1, piece.size(), stderr);
    std::fwrite(end.data(), 1, end.size(), stderr);
  }
  std::fflush(stderr);
}

// Reports a failure whose message is the pieces one after the other, shown by the rule of
// FailureText: the final "." follows from the last piece that is not empty. A `reason` the
// system gave for it follows in parentheses, after the message as the window would show it.
int Fail(std::initializer_list<std::string_view> message, std::string_view reason = {}) {
  std::string_view last;
  for (const std::string_view piece : message) {
    if (!piece.empty())
      last = piece;
  }
  std::string end = tf::TakesFinalPeriod(last) ? "." : "";
  if (!reason.empty())
    end.append(" (").append(reason).append(")");
  end.push_back('\n');
  Complain(message, end);
  return kFailure;
}

// A failed record operation on the data file: the code's text first, unchanged, so what matches
// it keeps matching; then why, as the file services heard it from the system.
int FailOnDataFile(const tf::cli::Options& options, const tf::EInOutError& error) {
  return Fail({options.dataPath, ": ", error.Message()}, tf::FailureReason(error.Code()));
}

int UsageError(std::string_view problem) {
  Complain({problem, "\n", tf::cli::kTryHelp});
  return kUsageError;
}

// Remembers which line the command fetched last, so a line that is not a number can be named
// by its place in the input: the command converts each line right after fetching it.
class NumberedInputLines final : public tf::InputLines {
 public:
  explicit NumberedInputLines(tf::InputLines& inner) : inner_(inner) {}
  std::int64_t Count() override { return inner_.Count(); }
  std::string_view Line(std::int64_t index) override {
    lastFetched_ = index;
    return inner_.Line(index);
  }
  // Counted from 1.
  std::int64_t LastLineNumber() const { return lastFetched_ + 1; }

 private:
  tf::InputLines& inner_;
  std::int64_t lastFetched_ = -1;
};

// A data file the run must not empty: one of its own streams, or a file of something else
// than records. A usage error, found before anything is cut.
class DataFileRefused final : public tf::Exception {
 public:
  using Exception::Exception;
};

// Refuses a data file that is the input or a standard stream, by the identity of the file the
// run lock holds open, so no renaming or link between a check and the create can slip by it.
void CheckDataFileIsNoStream(const tf::FileIdentity& dataFile, const tf::cli::InputText* input,
                             const tf::cli::Options& options) {
  if (input != nullptr && tf::files::RegularFileIdentity(input->FileDescriptor()) == dataFile)
    throw DataFileRefused(options.inputPath + ": input file is the data file");
  // The listing, a trace or a message would be written into the file the run is reading,
  // which then grows as fast as it is listed, for good.
  if (tf::files::RegularFileIdentity(tf::files::kStandardOutput) == dataFile)
    throw DataFileRefused(options.dataPath + ": the data file is standard output");
  if (tf::files::RegularFileIdentity(tf::files::kStandardError) == dataFile)
    throw DataFileRefused(options.dataPath + ": the data file is standard error");
}

// "1 byte", "12 bytes".
std::string ByteCount(std::int64_t bytes) {
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

// A file the records cannot have made (a text, a picture) is someone's other file, named by
// mistake: it is left whole. Its length is the lock's, taken once no other run writes to it; its
// bytes are read through the lock's own descriptor, by the system's services, so a trace shows no
// read that is no record operation.
void CheckDataFileHoldsRecords(const tf::DataFileLock& dataFile, const tf::cli::Options& options) {
  if (options.force || dataFile.length == 0)
    return;
  if (dataFile.length % tf::kRecordBytes != 0) {
    throw DataFileRefused(options.dataPath + ": not a data file (" + ByteCount(dataFile.length) +
                          ", not a whole number of records)");
  }
  if (tf::cli::DataFileReadsAsText(tf::SystemFileServices(), dataFile)) {
    throw DataFileRefused(options.dataPath + ": not a data file (" + ByteCount(dataFile.length) +
                          " of text)");
  }
}

// Why the empty data file that a failed run made is left, once the run's release has said so;
// told after the run's own failure, which the user must see first. Its room is taken before the
// run, as the release's callback must not raise: a longer reason is cut to it.
class MadeFileLeft {
 public:
  MadeFileLeft() { reason_.reserve(kRoom); }
  void Remember(std::string_view reason) noexcept {
    reason_.assign(reason.substr(0, reason_.capacity()));
  }
  void Tell(const tf::cli::Options& options) const {
    if (!reason_.empty())
      Complain({options.dataPath, ": cannot remove the empty file this run made: ", reason_});
  }

 private:
  static constexpr std::size_t kRoom = 256;
  std::string reason_;
};

// How the companion waits for another run on its data file, what it says meanwhile, and what
// it checks of the file once it holds it; `input` and `left` are nullptr for a listing, which
// reads none and makes no file.
tf::RunLockOptions LockOptions(const tf::cli::Options& options, const tf::cli::InputText* input,
                               MadeFileLeft* left) {
  tf::RunLockOptions lock;
  lock.request.waitMilliseconds = options.lockWaitMilliseconds;
  lock.request.onWaiting = [&options] {
    Complain({options.dataPath, ": waiting for another run to end"});
  };
  lock.onUnlocked = [&options](std::string_view reason) {
    Complain({options.dataPath, ": cannot lock: ", reason,
              "; another run may mix its records with this one"});
  };
  lock.checkDataFile = [&options, input](const tf::DataFileLock& dataFile) {
    CheckDataFileIsNoStream(dataFile.identity, input, options);
    if (input != nullptr)  // a listing reports a partial record after the whole ones
      CheckDataFileHoldsRecords(dataFile, options);
  };
  if (left != nullptr) {
    lock.onMadeFileLeft = [left](std::string_view /*name*/, std::string_view reason) noexcept {
      left->Remember(reason);
    };
  }
  return lock;
}

// Whoever starts the companion from a terminal without an input file would otherwise see it
// wait without a word for the numbers it is to read.
void HintAtTerminalInput(const tf::cli::Options& options) {
  if (options.inputPath != "-" || !tf::files::IsTerminal(tf::files::kStandardInput))
    return;
  Complain({"reading numbers from the terminal, one per line; end them with ",
            tf::files::EndOfInputKeys()});
}

// Traces through `tracing` when asked to, otherwise goes to the system's services directly.
tf::FileServices& ServicesFor(const tf::cli::Options& options,
                              tf::cli::TracingFileServices& tracing) {
  if (!options.trace)
    return tf::SystemFileServices();
  // A trace has several lines per record; unbuffered, each would be a system call of its own.
  std::setvbuf(stderr, nullptr, _IOFBF, 1 << 16);
  return tracing;
}

// Lists the data file; a partial record at its end fails the listing after the whole ones.
int List(const tf::cli::Options& options) {
  tf::cli::TracingFileServices tracing(tf::SystemFileServices(), stderr);
  tf::TRecordFile file(ServicesFor(options, tracing));
  tf::cli::StreamOutputLines output(stdout, "standard output");
  std::int64_t partial = 0;
  try {
    partial =
        tf::ListDataFile(file, output, options.dataPath, LockOptions(options, nullptr, nullptr));
  } catch (const DataFileRefused& error) {
    return UsageError(error.Message());
  } catch (const tf::EInOutError& error) {
    tracing.Finish();
    return FailOnDataFile(options, error);
  }
  output.Finish();
  if (partial != 0) {
    return Fail({options.dataPath, ": partial record at the end, ", std::to_string(partial), " of ",
                 std::to_string(tf::kRecordBytes), " bytes"});
  }
  return kSuccess;
}

// Runs the transform; a failure is reported in the form compilers use, naming what it is about:
// the data file for a record operation, the input's name and line for a line that is not a number.
int RunAndReport(const tf::cli::Options& options, MadeFileLeft& left) {
  // First of all: a trace sets standard error's buffering, which must precede every write to it.
  tf::cli::TracingFileServices tracing(tf::SystemFileServices(), stderr);
  tf::TRecordFile file(ServicesFor(options, tracing));
  HintAtTerminalInput(options);
  // The input is opened before the data file is, so a bad FILE leaves the data file untouched.
  std::unique_ptr<tf::cli::InputText> opened = tf::cli::OpenInputLines(options.inputPath);
  NumberedInputLines input(*opened);
  tf::cli::StreamOutputLines output(stdout, "standard output");
  try {
    tf::RunTransform(file, input, output, options.dataPath,
                     LockOptions(options, opened.get(), &left));
  } catch (const DataFileRefused& error) {
    return UsageError(error.Message());
  } catch (const tf::EInOutError& error) {
    tracing.Finish();
    return FailOnDataFile(options, error);
  } catch (const tf::EConvertError& error) {
    // The message quotes the line whole, which can be of any length: it is not copied.
    return Fail(
        {options.inputPath, ":", std::to_string(input.LastLineNumber()), ": ", error.Message()});
  }
  output.Finish();
  return kSuccess;
}

// Reports the error being handled that no step caught (called inside a catch block).
int FailOnEscapedError() {
  try {
    throw;
  } catch (const tf::Exception& error) {
    return Fail({error.Message()});
  } catch (const std::bad_alloc&) {
    return Fail({"out of memory"});
  } catch (const std::length_error&) {  // a line longer than a string can hold
    return Fail({"out of memory"});
  } catch (const std::exception& error) {
    return Fail({error.what()});
  }
}

// The run, then a warning of a data file it made and left, whatever ended the run.
int Run(const tf::cli::Options& options) {
  MadeFileLeft left;
  int status = kFailure;
  try {
    status = RunAndReport(options, left);
  } catch (...) {
    status = FailOnEscapedError();
  }
  left.Tell(options);
  return status;
}

int Act(const tf::cli::Options& options) {
  switch (options.action) {
    case tf::cli::Options::Action::Help:
      WriteToStandardOutput(std::string(tf::cli::kUsage) + "\n" + kHelp +
                            std::string(tf::kHelpFooter));
      return kSuccess;
    case tf::cli::Options::Action::Version:
      WriteToStandardOutput(tf::VersionText("typed-files-cli"));
      return kSuccess;
    case tf::cli::Options::Action::UsageError:
      return UsageError(options.problem);
    case tf::cli::Options::Action::List:
      return List(options);
    case tf::cli::Options::Action::Run:
      break;
  }
  return Run(options);
}

}  // namespace

int main(int argc, char** argv) {
  tf::files::PrepareProcess();
  try {
    return Act(tf::cli::ParseCommandLine(argc, argv));
  } catch (...) {
    return FailOnEscapedError();
  }
}
