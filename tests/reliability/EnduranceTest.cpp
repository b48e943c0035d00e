// Endurance: 10,000 runs of the command on one file variable in one process, as a long session
// of the window program would make them, with small assorted inputs and, on most runs, one
// file-services call failed or cut short. Each run must end as it should; across the runs the
// number of open descriptors and the resident memory must stay flat.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/CheckIO.h"
#include "core/RecordFile.h"
#include "tests/reliability/RunOutcome.h"
#include "tests/support/FileBytes.h"
#include "tests/support/OpenDescriptors.h"
#include "tests/support/ScriptedFileServices.h"
#include "tests/support/TemporaryDirectory.h"

namespace tf::test {
namespace {

using Op = FileOperation;

#ifdef TF_UNDER_SANITIZERS
// AddressSanitizer keeps freed memory in quarantine, so the resident size grows by design over
// many runs; what the program still holds is the allocator's count of live bytes.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the sanitizer runtime's own entry point
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();

const char* const kMemoryMeasure = "live heap bytes";
std::int64_t MemoryInUse() {
  return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
}
constexpr std::int64_t kMemoryTolerance = 256 << 10;
#else
const char* const kMemoryMeasure = "resident bytes";
// Resident memory, from /proc/self/statm.
std::int64_t MemoryInUse() {
  std::ifstream statm("/proc/self/statm");
  std::int64_t pages = 0;
  std::int64_t resident = 0;
  statm >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}
constexpr std::int64_t kMemoryTolerance = 1 << 20;
#endif

// A run of one input: the calls it makes of each operation and what it ends with. The closes
// are counted without the one of the handle that the run before left open, which depends on
// how that run ended.
struct Input {
  std::vector<std::string> lines;
  RunOutcome clean;
  Bytes cleanBytes;
  std::array<std::int64_t, kFileOperationCount> calls{};

  std::int64_t Calls(Op operation, FileState stateBefore) const {
    const std::int64_t own = calls[static_cast<std::size_t>(operation)];
    return operation == Op::Close && stateBefore == FileState::Open ? own + 1 : own;
  }
};

const std::vector<std::vector<std::string>> kLines = {
    {},
    {"5"},
    {"7", "-1"},
    {"9", "2", "4", "1", "7"},
    {"2", "2", "2"},
    {"0", "2000000000", "2000000000", "2147483647"},
    {"1", "x", "3"},
    {" $10", "-0x10", "+7"},
};

struct Failure {
  Op operation;
  IOCode code;  // 0: a short transfer of `bytes` bytes
  std::uint32_t bytes;
};

const Failure kFailures[] = {
    {Op::Open, 2, 0},     {Op::Open, 4, 0},      {Op::Open, 5, 0},      {Op::Open, 32, 0},
    {Op::Open, 112, 0},   {Op::Read, 1117, 0},   {Op::Read, 0, 0},      {Op::Read, 0, 3},
    {Op::Write, 112, 0},  {Op::Write, 0, 2},     {Op::Write, 0, 0},     {Op::Seek, 87, 0},
    {Op::Position, 6, 0}, {Op::Length, 1117, 0}, {Op::BytesLeft, 6, 0}, {Op::Close, 1117, 0},
};

constexpr int kRuns = 10'000;
constexpr int kWarmUpRuns = 1'000;

TEST_F(TemporaryDirectoryTest, TenThousandRunsKeepDescriptorsAndMemoryFlat) {
  const std::string path = dir_.File("File.dat");
  TRecordFile file(SystemFileServices());

  std::vector<Input> inputs;
  for (const std::vector<std::string>& lines : kLines) {
    ScriptedFileServices counting(SystemFileServices());
    file.UseServices(counting);
    const FileState before = file.State();
    Input input{lines, RunOnce(file, lines, path), ReadFileBytes(path), {}};
    for (std::size_t op = 0; op < kFileOperationCount; ++op)
      input.calls[op] = counting.Calls(static_cast<Op>(op));
    if (before == FileState::Open)
      --input.calls[static_cast<std::size_t>(Op::Close)];
    inputs.push_back(std::move(input));
  }

  // The descriptors beside the one the file variable holds when a run has left it Open, which
  // depends on how the run ended.
  const auto descriptorsBesideTheFile = [&] {
    return OpenDescriptorCount() - (file.State() == FileState::Open ? 1 : 0);
  };
  std::minstd_rand random(20240611);  // fixed: every run of the test makes the same runs
  std::int64_t descriptorsAfterWarmUp = 0;
  std::int64_t memoryAfterWarmUp = 0;
  int faultedRuns = 0;
  for (int run = 0; run < kRuns; ++run) {
    if (run == kWarmUpRuns) {
      descriptorsAfterWarmUp = descriptorsBesideTheFile();
      memoryAfterWarmUp = MemoryInUse();
    }
    const Input& input = inputs[random() % inputs.size()];
    const Failure& failure = kFailures[random() % std::size(kFailures)];
    const std::int64_t calls = input.Calls(failure.operation, file.State());
    // One run in four, and any run that never makes the chosen call, runs without a fault.
    const bool faulted = random() % 4 != 0 && calls > 0;
    std::vector<FileFault> plan;
    if (faulted) {
      const auto number =
          static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(calls)) + 1;
      plan.push_back(failure.code != 0
                         ? FileFault::Failing(failure.operation, number, failure.code)
                         : FileFault::Short(failure.operation, number, failure.bytes));
    }
    ScriptedFileServices faults(SystemFileServices(), plan);
    file.UseServices(faults);
    const RunOutcome outcome = RunOnce(file, input.lines, path);
    file.UseServices(SystemFileServices());

    if (!faulted) {
      ASSERT_EQ(outcome, input.clean) << "run " << run << ": " << Describe(outcome);
      ASSERT_EQ(ReadFileBytes(path), input.cleanBytes) << "run " << run;
      continue;
    }
    ++faultedRuns;
    SCOPED_TRACE(testing::PrintToString(plan.front()));
    ASSERT_EQ(faults.FaultsInjected(), 1) << "run " << run;
    ASSERT_EQ(outcome.pending, 0) << "run " << run;
    if (failure.operation == Op::Close) {  // an old handle's close is never reported
      ASSERT_EQ(outcome, input.clean) << "run " << run << ": " << Describe(outcome);
    } else {
      ASSERT_EQ(outcome.end.kind, RunEnd::Kind::IOError) << "run " << run;
      ASSERT_EQ(outcome.state, failure.operation == Op::Open ? FileState::Closed : FileState::Open)
          << "run " << run;
    }
  }
  EXPECT_GT(faultedRuns, kRuns / 2);
  EXPECT_EQ(descriptorsBesideTheFile(), descriptorsAfterWarmUp);
  EXPECT_LE(MemoryInUse() - memoryAfterWarmUp, kMemoryTolerance)
      << kMemoryMeasure << " grew from " << memoryAfterWarmUp;
}

}  // namespace
}  // namespace tf::test
