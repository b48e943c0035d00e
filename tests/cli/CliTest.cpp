// End-to-end runs of the built typed-files-cli in a fresh temporary directory: its standard
// output, standard error, exit status and the bytes it leaves in the data file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

struct CliResult {
  int status = -1;
  std::string out;
  std::string err;
};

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
  void SetUp() override {
    char pattern[] = "/tmp/typed-files-cli-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the program in the temporary directory with `input` as standard input; `stdoutPath`
  // replaces the captured standard output (for /dev/full).
  CliResult Run(const std::vector<std::string>& args, const std::string& input,
                const std::string& stdoutPath = "") {
    WriteText(dir_ / ".stdin", input);
    const fs::path out = stdoutPath.empty() ? dir_ / ".stdout" : fs::path(stdoutPath);
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(dir_.c_str()) != 0)
        _exit(127);
      RedirectOrDie(STDIN_FILENO, (dir_ / ".stdin").c_str(), O_RDONLY);
      RedirectOrDie(STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
      RedirectOrDie(STDERR_FILENO, (dir_ / ".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC);
      std::vector<char*> argv{const_cast<char*>(TF_CLI_PATH)};
      for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      execv(TF_CLI_PATH, argv.data());
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    CliResult result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (stdoutPath.empty())
      result.out = ReadText(dir_ / ".stdout");
    result.err = ReadText(dir_ / ".stderr");
    fs::remove(dir_ / ".stdin");
    fs::remove(dir_ / ".stdout");
    fs::remove(dir_ / ".stderr");
    return result;
  }

  static void RedirectOrDie(int target, const char* path, int flags) {
    const int fd = open(path, flags, 0644);
    if (fd == -1 || dup2(fd, target) == -1)
      _exit(127);
    close(fd);
  }

  fs::path dir_;
};

struct CliCase {
  const char* name;
  std::vector<std::string> args;
  std::string input;
  std::string out;
  std::string err;
  int status;
  std::optional<Bytes> dataFile;  // File.dat afterwards; nullopt: no such file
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
    {"EmptyInput", {}, "", "", "typed-files-cli: Read beyond end of file.\n", 1, Bytes{}},
    {"BadLineInTheMiddle",
     {},
     "1\nx\n3\n",
     "",
     "typed-files-cli: 'x' is not a valid integer value.\n",
     1,
     Bytes{1, 0, 0, 0}},
    {"TrailingSpaceIsBad",
     {},
     "12 \n",
     "",
     "typed-files-cli: '12 ' is not a valid integer value.\n",
     1,
     Bytes{}},
    {"SecondLineBreakMakesAnEmptyLine",
     {},
     "5\n\n",
     "",
     "typed-files-cli: '' is not a valid integer value.\n",
     1,
     Bytes{5, 0, 0, 0}},
    {"CrWithoutLineFeedIsKept",
     {},
     "5\r",
     "",
     "typed-files-cli: '5\r' is not a valid integer value.\n",
     1,
     Bytes{}},
    {"MissingInputFile",
     {"absent.txt"},
     "",
     "",
     "typed-files-cli: cannot open 'absent.txt': No such file or directory.\n",
     1,
     std::nullopt},
    // usage
    {"TwoInputFiles",
     {"a", "b"},
     "",
     "",
     "typed-files-cli: more than one input file\n"
     "usage: typed-files-cli [--data PATH] [--trace] [FILE]\n",
     2,
     std::nullopt},
    {"UnknownOption",
     {"--bogus"},
     "5\n",
     "",
     "typed-files-cli: unknown option: '--bogus'\n"
     "usage: typed-files-cli [--data PATH] [--trace] [FILE]\n",
     2,
     std::nullopt},
    {"DataWithoutValue",
     {"--data"},
     "5\n",
     "",
     "typed-files-cli: option needs a value: '--data'\n"
     "usage: typed-files-cli [--data PATH] [--trace] [FILE]\n",
     2,
     std::nullopt},
    {"Version", {"--version"}, "", "typed-files-cli " TF_VERSION "\n", "", 0, std::nullopt},
};

class CliCases : public CliRun, public testing::WithParamInterface<CliCase> {};

TEST_P(CliCases, PrintsAndLeavesTheDataFileAsExpected) {
  const CliCase& row = GetParam();
  const CliResult result = Run(row.args, row.input);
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
  const CliResult result = Run({"--trace"}, "5\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "5\n");
  for (const char* step :
       {"create File.dat\n", "write record 0 = 5\n", "open File.dat\n", "read record 0 = 5\n",
        "at end? length 1 records\n", "seek to record 1\n"}) {
    EXPECT_NE(result.err.find(step), std::string::npos) << step;
  }
}

TEST_F(CliRun, HelpGoesToStandardOutput) {
  const CliResult result = Run({"--help"}, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out.rfind("usage: typed-files-cli", 0), 0U);
  EXPECT_EQ(result.err, "");
}

TEST_F(CliRun, FullStandardOutputIsAFailure) {
  const CliResult result = Run({}, "5\n", "/dev/full");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "typed-files-cli: cannot write standard output: No space left on device.\n");
}

}  // namespace
