// End-to-end runs of the built typed-files-cli in a fresh temporary directory: its standard
// output, standard error, exit status and the bytes it leaves in the data file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/About.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryDirectory.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;  // texts with a NUL byte in them
using Bytes = std::vector<unsigned char>;

using CliResult = tf::test::ProgramResult;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::optional<Bytes> ReadBytes(const fs::path& path) {
  if (!fs::exists(path))
    return std::nullopt;
  const std::string text = ReadText(path);
  return Bytes(text.begin(), text.end());
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class CliRun : public testing::Test {
 protected:
  // Runs the program in the temporary directory with `input` as standard input; `stdoutPath`
  // replaces the captured standard output (for /dev/full), `stdinPath` (relative to the
  // directory) the input text. `environment` holds NAME=VALUE entries that are set for the
  // run on top of the test's own; `addressSpaceLimit`, when not 0, limits the run's address
  // space to that many bytes. Standard output and error are the files .stdout and .stderr of
  // the directory, which rows name as the data file.
  CliResult Run(const std::vector<std::string>& args, const std::string& input,
                const std::string& stdoutPath = "", const std::string& stdinPath = "",
                const std::vector<std::string>& environment = {}, rlim_t addressSpaceLimit = 0) {
    tf::test::ProgramRun run;
    run.command = {TF_CLI_PATH};
    run.command.insert(run.command.end(), args.begin(), args.end());
    run.input = input;
    if (!stdinPath.empty())
      run.inputFile = dir_ / stdinPath;
    run.outputFile = stdoutPath.empty() ? dir_ / ".stdout" : fs::path(stdoutPath);
    run.errorFile = dir_ / ".stderr";
    run.environment = environment;
    run.folder = dir_;
    run.addressSpaceLimit = addressSpaceLimit;
    CliResult result = tf::test::RunProgram(run);
    fs::remove(dir_ / ".stdout");
    fs::remove(dir_ / ".stderr");
    return result;
  }

  tf::test::TemporaryDirectory folder_;  // in TMPDIR, removed with the test
  fs::path dir_ = folder_.Path();
};

struct CliCase {
  const char* name;
  std::vector<std::string> args;
  std::string input;
  std::string out;
  std::string err;
  int status;
  std::optional<Bytes> dataFile;              // File.dat afterwards; nullopt: no such file
  std::vector<std::string> environment = {};  // NAME=VALUE set for the run
};

// Names the row in test output instead of dumping its bytes.
void PrintTo(const CliCase& row, std::ostream* out) {
  *out << row.name;
}

const Bytes kTransformedExample{3,  0, 0, 0, 1, 0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0,
                                10, 0, 0, 0, 9, 0, 0, 0, 2,  0, 0, 0, 6,  0, 0, 0};

const std::vector<CliCase> kCases{
    // the transform
    {"FirstWorkedExample",
     {},
     "3\n1\n4\n1\n5\n9\n2\n6\n",
     "3\n1\n10\n10\n10\n9\n2\n6\n",
     "",
     0,
     kTransformedExample},
    {"DashIsStandardInput", {"-"}, "9\n2\n4\n1\n7\n", "9\n6\n6\n1\n7\n", "", 0, Bytes{9, 0, 0, 0,
                                                                                      6, 0, 0, 0,
                                                                                      6, 0, 0, 0,
                                                                                      1, 0, 0, 0,
                                                                                      7, 0, 0, 0}},
    {"CrLfAndNoFinalLineBreak",
     {},
     "7\r\n-1",
     "7\n-1\n",
     "",
     0,
     Bytes{7, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"OtherFormsComeBackDecimal",
     {},
     "$FF\n +5\n-0x10\n",
     "255\n5\n-16\n",
     "",
     0,
     Bytes{0xFF, 0, 0, 0, 5, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0xFF}},
    {"WrappedSum",
     {},
     "0\n2000000000\n2000000000\n2147483647\n",
     "0\n-294967296\n-294967296\n2147483647\n",
     "",
     0,
     Bytes{0, 0, 0, 0, 0, 0x28, 0x6B, 0xEE, 0, 0x28, 0x6B, 0xEE, 0xFF, 0xFF, 0xFF, 0x7F}},
    // failures of the transform: the message with its final ".", status 1
    // A data-file failure names the data file as given; a bad line names the input ("-" for
    // standard input) and the line, counted from 1.
    {"EmptyInput", {}, "", "", "typed-files-cli: File.dat: Read beyond end of file.\n", 1, Bytes{}},
    {"DataFileInAMissingFolder",
     {"--data", "no/such/x.dat"},
     "5\n",
     "",
     "typed-files-cli: no/such/x.dat: Invalid filename. (No such file or directory)\n",
     1,
     std::nullopt},
    {"DataFileIsAFolder",
     {"--data", "."},
     "5\n",
     "",
     "typed-files-cli: .: File access denied. (Is a directory)\n",
     1,
     std::nullopt},
    {"BadLineInTheMiddle",
     {},
     "1\nx\n3\n",
     "",
     "typed-files-cli: -:2: 'x' is not a valid integer value.\n",
     1,
     Bytes{1, 0, 0, 0}},
    {"TrailingSpaceIsBad",
     {"-"},
     "12 \n",
     "",
     "typed-files-cli: -:1: '12 ' is not a valid integer value.\n",
     1,
     Bytes{}},
    {"SecondLineBreakMakesAnEmptyLine",
     {},
     "5\n\n",
     "",
     "typed-files-cli: -:2: '' is not a valid integer value.\n",
     1,
     Bytes{5, 0, 0, 0}},
    {"CrWithoutLineFeedIsKept",
     {},
     "5\r",
     "",
     "typed-files-cli: -:1: '5\r' is not a valid integer value.\n",
     1,
     Bytes{}},
    {"NulByteStaysInTheMessage",
     {},
     "3\n5\0"
     "6\n"s,
     "",
     "typed-files-cli: -:2: '5\0"
     "6' is not a valid integer value.\n"s,
     1,
     Bytes{3, 0, 0, 0}},
    {"MissingInputFile",
     {"absent.txt"},
     "",
     "",
     "typed-files-cli: cannot open 'absent.txt': No such file or directory.\n",
     1,
     std::nullopt},
    // options anywhere, "--" ends them
    {"OptionsAfterTheInput", {"-", "--data", "other.dat"}, "5\n", "5\n", "", 0, std::nullopt},
    {"DoubleDashEndsTheOptions",
     {"--", "--trace"},
     "5\n",
     "",
     "typed-files-cli: cannot open '--trace': No such file or directory.\n",
     1,
     std::nullopt},
    // usage: the problem, a pointer to --help, status 2
    {"TwoInputFiles",
     {"a", "b"},
     "",
     "",
     "typed-files-cli: more than one input file\n"
     "Try 'typed-files-cli --help' for more information.\n",
     2,
     std::nullopt},
    {"UnknownOption",
     {"--bogus"},
     "5\n",
     "",
     "typed-files-cli: unknown option: '--bogus'\n"
     "Try 'typed-files-cli --help' for more information.\n",
     2,
     std::nullopt},
    {"UnknownShortOptionInAGroup",
     {"-tx"},
     "5\n",
     "",
     "typed-files-cli: unknown option: '-x'\n"
     "Try 'typed-files-cli --help' for more information.\n",
     2,
     std::nullopt},
    {"DataWithoutValue",
     {"--data"},
     "5\n",
     "",
     "typed-files-cli: option needs a value: '--data'\n"
     "Try 'typed-files-cli --help' for more information.\n",
     2,
     std::nullopt},
    // a refused option is named as it was typed: a long one whole, with its value, a short
    // one by its letter
    {"OptionThatTakesNoValueGivenOne",
     {"--trace=1"},
     "5\n",
     "",
     "typed-files-cli: option takes no value: '--trace=1'\n"
     "Try 'typed-files-cli --help' for more information.\n",
     2,
     std::nullopt},
    {"HelpGivenAValue",
     {"--help=x"},
     "5\n",
     "",
     "typed-files-cli: option takes no value: '--help=x'\n"
     "Try 'typed-files-cli --help' for more information.\n",
     2,
     std::nullopt},
    {"ShortenedOptionGivenAnEmptyValue",
     {"--tr="},
     "5\n",
     "",
     "typed-files-cli: option takes no value: '--tr='\n"
     "Try 'typed-files-cli --help' for more information.\n",
     2,
     std::nullopt},
    {"UnknownOptionWithAValue",
     {"--bogus=2"},
     "5\n",
     "",
     "typed-files-cli: unknown option: '--bogus=2'\n"
     "Try 'typed-files-cli --help' for more information.\n",
     2,
     std::nullopt},
    {"AmbiguousOption",  // an empty name starts every option's name
     {"--=1"},
     "5\n",
     "",
     "typed-files-cli: ambiguous option: '--=1'\n"
     "Try 'typed-files-cli --help' for more information.\n",
     2,
     std::nullopt},
    {"ShortenedDataWithoutValue",
     {"--da"},
     "5\n",
     "",
     "typed-files-cli: option needs a value: '--da'\n"
     "Try 'typed-files-cli --help' for more information.\n",
     2,
     std::nullopt},
    {"ShortDataWithoutValueInAGroup",
     {"-td"},
     "5\n",
     "",
     "typed-files-cli: option needs a value: '-d'\n"
     "Try 'typed-files-cli --help' for more information.\n",
     2,
     std::nullopt},
    {"ShortWaitWithoutValue",
     {"-w"},
     "5\n",
     "",
     "typed-files-cli: option needs a value: '-w'\n"
     "Try 'typed-files-cli --help' for more information.\n",
     2,
     std::nullopt},
    // the group's letter, not the word before it, which getopt_long passed last
    {"UnknownShortOptionInAGroupAfterAValue",
     {"--data", "--trace=1", "-xt"},
     "5\n",
     "",
     "typed-files-cli: unknown option: '-x'\n"
     "Try 'typed-files-cli --help' for more information.\n",
     2,
     std::nullopt},
    // --wait is parsed (tests/cli/CommandLineTest.cpp); a bad value is a usage error
    {"WaitGiven", {"--wait", "5", "-"}, "5\n", "5\n", "", 0, Bytes{5, 0, 0, 0}},
    {"WaitWithASign",
     {"--wait=-1"},
     "5\n",
     "",
     "typed-files-cli: invalid number of seconds to wait: '-1'\n"
     "Try 'typed-files-cli --help' for more information.\n",
     2,
     std::nullopt},
    // With POSIXLY_CORRECT set, the first operand ends the options, so what follows FILE is
    // taken for more files; options before FILE still count.
    {"PosixlyCorrectOptionsAfterTheInput",
     {"-", "--data", "other.dat"},
     "5\n",
     "",
     "typed-files-cli: more than one input file\n"
     "Try 'typed-files-cli --help' for more information.\n",
     2,
     std::nullopt,
     {"POSIXLY_CORRECT=1"}},
    {"PosixlyCorrectOptionsBeforeTheInput",
     {"--data", "other.dat", "-"},
     "5\n",
     "5\n",
     "",
     0,
     std::nullopt,
     {"POSIXLY_CORRECT=1"}},
    // as GNU programs give it, which help2man reads for the manual page's header and sections
    {"Version",
     {"--version"},
     "",
     "typed-files-cli (typed-files) " TF_VERSION "\n"
     "Copyright (C) 2026 the typed-files authors.\n"
     "License MIT: <https://opensource.org/licenses/MIT>.\n"
     "This is free software: you are free to change and redistribute it.\n"
     "There is NO WARRANTY, to the extent permitted by law.\n"
     "\n"
     "Written by the typed-files authors.\n",
     "",
     0,
     std::nullopt},
};

class CliCases : public CliRun, public testing::WithParamInterface<CliCase> {};

TEST_P(CliCases, PrintsAndLeavesTheDataFileAsExpected) {
  const CliCase& row = GetParam();
  const CliResult result = Run(row.args, row.input, "", "", row.environment);
  EXPECT_EQ(result.out, row.out);
  EXPECT_EQ(result.err, row.err);
  EXPECT_EQ(result.status, row.status);
  EXPECT_EQ(ReadBytes(dir_ / "File.dat"), row.dataFile);
}

INSTANTIATE_TEST_SUITE_P(Cli, CliCases, testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(CliRun, InputFileIsReadTwiceAndGivesTheSameResultAsStandardInput) {
  WriteText(dir_ / "in.txt", "5\n1\n5\n0\n");
  const CliResult result = Run({"in.txt"}, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "5\n6\n6\n0\n");
}

// The run reads every record three times; none of those reads updates File.dat's access time.
// With it set long before the file's last change, the system would (relatime) at the first.
TEST_F(CliRun, RunLeavesTheDataFilesAccessTimeAlone) {
  WriteText(dir_ / "File.dat", "");
  const std::string data = (dir_ / "File.dat").string();
  const timespec times[2] = {{946684800, 0}, {946684800, 0}};  // 2000-01-01, access and change
  ASSERT_EQ(::utimensat(AT_FDCWD, data.c_str(), times, 0), 0);
  ASSERT_EQ(Run({"-"}, "3\n1\n2\n").out, "3\n1\n2\n");
  struct stat status {};
  ASSERT_EQ(::stat(data.c_str(), &status), 0);
  EXPECT_GT(status.st_mtim.tv_sec, times[1].tv_sec) << "the run wrote the file";
  EXPECT_EQ(status.st_atim.tv_sec, times[0].tv_sec);
}

TEST_F(CliRun, DataOptionNamesTheFileAndLeavesFileDatAlone) {
  WriteText(dir_ / "File.dat", "keep");
  const CliResult result = Run({"--data", "numbers.bin"}, "7\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(ReadBytes(dir_ / "numbers.bin"), (Bytes{7, 0, 0, 0}));
  EXPECT_EQ(ReadText(dir_ / "File.dat"), "keep");
}

TEST_F(CliRun, FailuresBeforeTheTransformLeaveAnOldDataFileUntouched) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"absent.txt"}, {"--bogus"}, {"a", "b"}}) {
    SCOPED_TRACE(args.front());
    WriteText(dir_ / "File.dat", "old bytes");
    EXPECT_NE(Run(args, "5\n").status, 0);
    EXPECT_EQ(ReadText(dir_ / "File.dat"), "old bytes");
  }
}

TEST_F(CliRun, TraceReportsEveryRecordOperationOnStandardError) {
  const CliResult result = Run({"-", "--trace"}, "5\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "5\n");
  for (const char* step :
       {"create File.dat\n", "write record 0 = 5\n", "open File.dat\n", "read record 0 = 5\n",
        "at end? length 1 records\n", "seek to record 1\n"}) {
    EXPECT_NE(result.err.find(step), std::string::npos) << step;
  }
}

// The transform cuts the data file before it reads a line, so an input that is the data file,
// by whatever name, is refused before anything is created or cut.
struct SameFileCase {
  const char* name;
  std::vector<std::string> args;
  const char* stdinPath;  // relative to the folder; nullptr: an empty text
  const char* err;
};

void PrintTo(const SameFileCase& row, std::ostream* out) {
  *out << row.name;
}

const SameFileCase kSameFileCases[]{
    {"DataOptionNamesTheInput",
     {"--data", "in.txt", "in.txt"},
     nullptr,
     "typed-files-cli: in.txt: input file is the data file\n"},
    {"InputIsTheDefaultDataFile",
     {"File.dat"},
     nullptr,
     "typed-files-cli: File.dat: input file is the data file\n"},
    {"SymbolicLinkToTheInput",
     {"in.txt", "--data", "link.txt"},
     nullptr,
     "typed-files-cli: in.txt: input file is the data file\n"},
    {"HardLinkToTheInput",
     {"--data", "hard.txt", "./in.txt"},
     nullptr,
     "typed-files-cli: ./in.txt: input file is the data file\n"},
    {"StandardInputRedirectedFromTheDataFile",
     {"--data", "in.txt"},
     "in.txt",
     "typed-files-cli: -: input file is the data file\n"},
    // Catches a listing or a trace written into the data file, which grows it as fast as it is
    // listed: a run that never ends and fills the disk.
    {"StandardOutputIsTheDataFile",
     {"--data", ".stdout", "in.txt"},
     nullptr,
     "typed-files-cli: .stdout: the data file is standard output\n"},
    {"StandardErrorIsTheDataFileOfATrace",
     {"--trace", "--data", ".stderr", "in.txt"},
     nullptr,
     "typed-files-cli: .stderr: the data file is standard error\n"},
    // Without a trace too: a message of the run would overwrite its records.
    {"StandardErrorIsTheDataFile",
     {"--data", ".stderr", "in.txt"},
     nullptr,
     "typed-files-cli: .stderr: the data file is standard error\n"},
    // A listing into the file it lists would append to it as fast as it reads.
    {"ListingIntoTheDataFile",
     {"--list", "--data", ".stdout"},
     nullptr,
     "typed-files-cli: .stdout: the data file is standard output\n"},
};

class SameFileCases : public CliRun, public testing::WithParamInterface<SameFileCase> {};

TEST_P(SameFileCases, IsAUsageErrorThatLeavesTheFileAlone) {
  const SameFileCase& row = GetParam();
  WriteText(dir_ / "in.txt", "5\n1\n");
  WriteText(dir_ / "File.dat", "5\n1\n");
  fs::create_symlink("in.txt", dir_ / "link.txt");
  fs::create_hard_link(dir_ / "in.txt", dir_ / "hard.txt");
  const CliResult result = Run(row.args, "", "", row.stdinPath ? row.stdinPath : "");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err,
            std::string(row.err) + "Try 'typed-files-cli --help' for more information.\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(ReadText(dir_ / "in.txt"), "5\n1\n");
  EXPECT_EQ(ReadText(dir_ / "File.dat"), "5\n1\n");
}

INSTANTIATE_TEST_SUITE_P(Cli, SameFileCases, testing::ValuesIn(kSameFileCases),
                         [](const auto& row) { return std::string(row.param.name); });

// What a run does to the file named as its data file, and what --list shows of it. A file whose
// length no run of ours can have left (a text, a configuration file) is someone else's file,
// named by mistake or by a short option taken for another: it is kept whole unless --force
// says otherwise. --list changes nothing, also where it fails.
struct DataFileCase {
  const char* name;
  std::vector<std::string> args;
  const char* path;             // the data file, relative to the folder
  std::optional<Bytes> before;  // nullopt: no such file before the run
  std::string input;
  std::string out;
  std::string err;
  int status;
  std::optional<Bytes> after;    // nullopt: no such file afterwards
  const char* linkTo = nullptr;  // not null: `path` is made a symbolic link to this first
};

void PrintTo(const DataFileCase& row, std::ostream* out) {
  *out << row.name;
}

Bytes BytesOf(std::string_view text) {
  return {text.begin(), text.end()};
}

const std::string kTry = "Try 'typed-files-cli --help' for more information.\n";
const Bytes kPasswdLike = BytesOf(
    "root:x:0:0:root:/root:/bin/bash\n"
    "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"
    "bin:x:2:2:bin:/bin:/usr/sbin/nologin\n");  // 117 bytes
const Bytes kNotes = BytesOf("some notes\n");   // 11 bytes
const Bytes kNineAndMinusOne{9, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};

// 4,096 bytes of text: lines of words, the last one padded to the length.
Bytes WordLines() {
  const std::string line = "typed files of records, one word after another\n";
  std::string text;
  while (text.size() + line.size() < 4096)
    text += line;
  text += std::string(4096 - text.size() - 1, 'x') + "\n";
  return BytesOf(text);
}
const Bytes kWords = WordLines();

const DataFileCase kDataFileCases[]{
    // refused before anything is cut: status 2, the file kept whole
    {"TextFileLikePasswdIsRefused",
     {"--data", "passwd"},
     "passwd",
     kPasswdLike,
     "1\n",
     "",
     "typed-files-cli: passwd: not a data file (117 bytes, not a whole number of records)\n" + kTry,
     2,
     kPasswdLike},
    {"ShortDataOptionTakenForAnInput",
     {"-d", "keep.txt"},
     "keep.txt",
     kNotes,
     "1\n2\n3\n",
     "",
     "typed-files-cli: keep.txt: not a data file (11 bytes, not a whole number of records)\n" +
         kTry,
     2,
     kNotes},
    {"PartialRecordAtTheEndOfTheDefaultFile",
     {},
     "File.dat",
     Bytes{1, 0, 0, 0, 2, 0},
     "5\n",
     "",
     "typed-files-cli: File.dat: not a data file (6 bytes, not a whole number of records)\n" + kTry,
     2,
     Bytes{1, 0, 0, 0, 2, 0}},
    // whole records by their length, but text: valid UTF-8, no NUL, a line break at the end
    {"TextOfWholeRecordsIsRefused",
     {"--data", "notes.txt"},
     "notes.txt",
     BytesOf("hello\nworld\n"),
     "1\n",
     "",
     "typed-files-cli: notes.txt: not a data file (12 bytes of text)\n" + kTry,
     2,
     BytesOf("hello\nworld\n")},
    {"LongTextIsRefusedByItsStart",
     {"--data", "words.txt"},
     "words.txt",
     kWords,
     "1\n",
     "",
     "typed-files-cli: words.txt: not a data file (4096 bytes of text)\n" + kTry,
     2,
     kWords},
    // records whose bytes are all printable: refused where the last is a line break, as a text
    // is (--force takes them), replaced otherwise
    {"PrintableRecordsEndingInALineBreakAreRefused",
     {},
     "File.dat",
     BytesOf("AAAABBB\n"),
     "5\n",
     "",
     "typed-files-cli: File.dat: not a data file (8 bytes of text)\n" + kTry,
     2,
     BytesOf("AAAABBB\n")},
    {"PrintableRecordsAreReplaced",
     {},
     "File.dat",
     BytesOf("AAAABBBB"),
     "5\n",
     "5\n",
     "",
     0,
     Bytes{5, 0, 0, 0}},
    {"OneByteIsSaidSingular",
     {},
     "File.dat",
     Bytes{'\n'},
     "5\n",
     "",
     "typed-files-cli: File.dat: not a data file (1 byte, not a whole number of records)\n" + kTry,
     2,
     Bytes{'\n'}},
    {"ForceEmptiesAText",
     {"--force", "--data", "notes.txt"},
     "notes.txt",
     BytesOf("hello\nworld\n"),
     "5\n",
     "5\n",
     "",
     0,
     Bytes{5, 0, 0, 0}},
    // what a run may empty: whole records, an empty file, and anything with --force
    {"WholeRecordsAreReplaced",
     {},
     "File.dat",
     kNineAndMinusOne,
     "5\n",
     "5\n",
     "",
     0,
     Bytes{5, 0, 0, 0}},
    {"EmptyFileIsWritten", {}, "File.dat", Bytes{}, "5\n", "5\n", "", 0, Bytes{5, 0, 0, 0}},
    {"ForceEmptiesAnyFile",
     {"--force", "-d", "keep.txt"},
     "keep.txt",
     kNotes,
     "5\n",
     "5\n",
     "",
     0,
     Bytes{5, 0, 0, 0}},
    {"ShortForce", {"-f"}, "File.dat", Bytes{1, 0}, "5\n", "5\n", "", 0, Bytes{5, 0, 0, 0}},
    // "-" is a stream everywhere else on the line; a file of that name is "./-"
    {"DataIsDash",
     {"--data", "-"},
     "-",
     std::nullopt,
     "5\n",
     "",
     "typed-files-cli: the data file cannot be '-' (write './-' for a file of that name)\n" + kTry,
     2,
     std::nullopt},
    {"FileNamedDash", {"--data", "./-"}, "-", std::nullopt, "5\n", "5\n", "", 0, Bytes{5, 0, 0, 0}},
    // --list: the records as they are, opened for reading only
    {"ListWholeRecords",
     {"--list"},
     "File.dat",
     kNineAndMinusOne,
     "",
     "9\n-1\n",
     "",
     0,
     kNineAndMinusOne},
    {"ListOtherFile",
     {"-l", "--data", "other.dat"},
     "other.dat",
     kNineAndMinusOne,
     "",
     "9\n-1\n",
     "",
     0,
     kNineAndMinusOne},
    {"ListEmptyFile", {"--list"}, "File.dat", Bytes{}, "", "", "", 0, Bytes{}},
    {"ListPartialLastRecord",
     {"--list"},
     "File.dat",
     Bytes{9, 0, 0, 0, 1, 2},
     "",
     "9\n",
     "typed-files-cli: File.dat: partial record at the end, 2 of 4 bytes.\n",
     1,
     Bytes{9, 0, 0, 0, 1, 2}},
    {"ListMissingFileCreatesNone",
     {"--list"},
     "File.dat",
     std::nullopt,
     "",
     "",
     "typed-files-cli: File.dat: File not found. (No such file or directory)\n",
     1,
     std::nullopt},
    {"ListFolder",
     {"--list", "--data", "."},
     "File.dat",
     std::nullopt,
     "",
     "",
     "typed-files-cli: .: File access denied. (not a regular file)\n",
     1,
     std::nullopt},
    // a symbolic link as the data file: what is missing is its target's folder or file
    {"LinkIntoAMissingFolder",
     {},
     "File.dat",
     std::nullopt,
     "5\n",
     "",
     "typed-files-cli: File.dat: Invalid filename. (No such file or directory)\n",
     1,
     std::nullopt,
     "nodir/x.dat"},
    {"ListLinkIntoAMissingFolder",
     {"--list"},
     "File.dat",
     std::nullopt,
     "",
     "",
     "typed-files-cli: File.dat: Invalid filename. (No such file or directory)\n",
     1,
     std::nullopt,
     "nodir/x.dat"},
    {"ListLinkToAMissingFile",
     {"--list"},
     "File.dat",
     std::nullopt,
     "",
     "",
     "typed-files-cli: File.dat: File not found. (No such file or directory)\n",
     1,
     std::nullopt,
     "x.dat"},
    {"ListTakesNoInputFile",
     {"--list", "in.txt"},
     "File.dat",
     kNineAndMinusOne,
     "",
     "",
     "typed-files-cli: --list reads no input file: 'in.txt'\n" + kTry,
     2,
     kNineAndMinusOne},
    {"ListTraced",
     {"--list", "--trace"},
     "File.dat",
     Bytes{7, 0, 0, 0},
     "",
     "7\n",
     "lock File.dat\nopen File.dat for reading\n"
     "at end? 4 bytes left\nread record 0 = 7\n"
     "at end? 0 bytes left\nat end? position record 1\nat end? length 1 records\nunlock\nclose\n",
     0,
     Bytes{7, 0, 0, 0}},
};

class DataFileCases : public CliRun, public testing::WithParamInterface<DataFileCase> {};

TEST_P(DataFileCases, LeavesTheDataFileAsExpected) {
  const DataFileCase& row = GetParam();
  if (row.linkTo != nullptr)
    fs::create_symlink(row.linkTo, dir_ / row.path);
  if (row.before)
    WriteText(dir_ / row.path, std::string(row.before->begin(), row.before->end()));
  const CliResult result = Run(row.args, row.input);
  EXPECT_EQ(result.out, row.out);
  EXPECT_EQ(result.err, row.err);
  EXPECT_EQ(result.status, row.status);
  EXPECT_EQ(ReadBytes(dir_ / row.path), row.after);
}

INSTANTIATE_TEST_SUITE_P(Cli, DataFileCases, testing::ValuesIn(kDataFileCases),
                         [](const auto& row) { return std::string(row.param.name); });

// A person who starts the companion at a terminal without an input file is told that it reads
// the numbers typed there and how to end them, on standard error, so a listing stays clean.
TEST_F(CliRun, ATerminalOnStandardInputIsToldWhereTheNumbersComeFrom) {
  const std::string hint =
      "typed-files-cli: reading numbers from the terminal, one per line; end them with Ctrl+D\n";
  WriteText(dir_ / "in.txt", "5\n");
  struct TerminalCase {
    std::vector<std::string> args;
    std::string err;
  };
  const TerminalCase cases[] = {{{}, hint}, {{"-"}, hint}, {{"in.txt"}, ""}, {{"--list"}, ""}};
  for (const TerminalCase& row : cases) {
    SCOPED_TRACE(row.args.empty() ? "no FILE" : row.args.front());
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_NE(terminal, -1);
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    const std::string typedInto = ptsname(terminal);
    // Held open so that what is typed waits in the terminal until the program reads it.
    const int held = open(typedInto.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_NE(held, -1);
    const std::string typed = "5\n\x04";  // a line, then the end of input (Ctrl+D)
    ASSERT_EQ(write(terminal, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    const CliResult result = Run(row.args, "", "", typedInto);
    close(held);
    close(terminal);
    EXPECT_EQ(result.err, row.err);
    EXPECT_EQ(result.out, "5\n");
    EXPECT_EQ(result.status, 0);
  }
}

TEST_F(CliRun, AnInputBesideTheDataFileIsNotRefused) {
  WriteText(dir_ / "in.txt", "107\n");
  // The same text in another file, a whole record long; a text, so taken with --force only.
  WriteText(dir_ / "copy.txt", "107\n");
  const CliResult result = Run({"in.txt", "--force", "--data", "copy.txt"}, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "107\n");
}

TEST_F(CliRun, HelpGoesToStandardOutputAndDescribesTheProgram) {
  const CliResult result = Run({"--help"}, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out.rfind("Usage: typed-files-cli", 0), 0U);
  for (const char* part :
       {"with the wrapped 32-bit sum of those records", "Exit status:", "  2  usage error",
        "\"$\", \"x\" or \"0x\"", "leading spaces", "\"--\" ends them", "POSIXLY_CORRECT",
        "  or:  typed-files-cli --list", "  -w, --wait=SECONDS  ", "\nOptions:\n",
        "\"I/O error 32\", status 1"}) {
    EXPECT_NE(result.out.find(part), std::string::npos) << part;
  }
  // It ends with the bug address and home page the build was configured with, and names none
  // that it was not given.
  EXPECT_TRUE(result.out.ends_with(tf::kHelpFooter)) << result.out;
  if (std::string_view(TF_BUG_ADDRESS).empty()) {
    EXPECT_EQ(result.out.find("Report bugs"), std::string::npos);
  }
  if (std::string_view(TF_HOMEPAGE).empty()) {
    EXPECT_EQ(result.out.find("home page"), std::string::npos);
  }
  // It fits a terminal of 80 columns, and help2man makes the manual page of it.
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);)
    EXPECT_LE(line.size(), 79U) << line;
  EXPECT_EQ(result.err, "");
}

TEST_F(CliRun, HelpAndVersionToAFullDeviceFail) {
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    const CliResult result = Run({option}, "", "/dev/full");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "typed-files-cli: cannot write standard output: No space left on device.\n");
  }
}

TEST_F(CliRun, FullStandardOutputIsAFailure) {
  const CliResult result = Run({}, "5\n", "/dev/full");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "typed-files-cli: cannot write standard output: No space left on device.\n");
}

// A line of any length that is not a number is quoted whole in its one message, and its bytes
// are held twice at most (the line and the message): without sanitizers the run gets an address
// space of six times the line, where a 20 MB line once ended in "out of memory." instead. The
// rows also take a long line apart from a CR before its LF, hand out a long good line, and
// release it before the next long one.
TEST_F(CliRun, ALongLineIsQuotedWholeAndHeldTwiceAtMost) {
  constexpr std::size_t kLength = 20'000'000;
#ifdef TF_UNDER_SANITIZERS
  constexpr rlim_t kAddressSpace = 0;  // the sanitizer runtime reserves terabytes up front
#else
  constexpr rlim_t kAddressSpace = 6 * kLength;
#endif
  const std::string sevens(kLength, '7');
  const std::string spaces(kLength, ' ');
  struct LongLineCase {
    const char* name;
    std::string input;
    std::string out;
    std::string err;
    int status;
  };
  const LongLineCase cases[] = {
      {"RejectedLine", sevens + "x\n", "",
       "typed-files-cli: -:1: '" + sevens + "x' is not a valid integer value.\n", 1},
      {"RejectedAfterALongGoodLineWithCrLf", spaces + "5\n" + sevens + "x\r\n3\n", "",
       "typed-files-cli: -:2: '" + sevens + "x' is not a valid integer value.\n", 1},
      {"LongGoodLastLineWithoutLineFeed", "1\n" + spaces + "5", "1\n5\n", "", 0},
  };
  for (const LongLineCase& row : cases) {
    SCOPED_TRACE(row.name);
    const CliResult result = Run({}, row.input, "", "", {}, kAddressSpace);
    EXPECT_EQ(result.status, row.status);
    EXPECT_EQ(result.out, row.out);
    // Not EXPECT_EQ, which would print both texts whole.
    EXPECT_TRUE(result.err == row.err)
        << result.err.size() << " bytes instead of " << row.err.size() << ", beginning with "
        << result.err.substr(0, 80);
  }
}

}  // namespace
