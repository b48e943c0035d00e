// The transform command, step by step. Every record operation except Associate is followed by
// CheckIO. Positions count from 1 and are handed to SeekRecord unchanged, which places the file
// on the record after that position. Positions and counters are 64-bit; values stay 32-bit.
#include "core/Transform.h"

#include <algorithm>
#include <cstdint>

#include "core/NumberText.h"
#include "core/RunLock.h"

namespace tf {
namespace {

struct Extreme {
  std::int32_t value = 0;
  std::int64_t position = 0;
};

void WriteInput(TRecordFile& file, InputLines& input) {
  const std::int64_t count = input.Count();
  for (std::int64_t i = 0; i < count; ++i) {
    file.WriteRecord(ParseNumberText(input.Line(i)));
    CheckIO();
  }
}

// Reads record after record up to the end of the file, asking for the end before each read.
template <typename Visit>
void ForEachRemainingRecord(TRecordFile& file, Visit visit) {
  for (;;) {
    const bool atEnd = file.AtEnd();
    CheckIO();
    if (atEnd)
      return;
    std::int32_t current = 0;
    file.ReadRecord(current);
    CheckIO();
    visit(current);
  }
}

// The first record for which `replaces(best, current)` never held afterwards: with "strictly
// less" the first largest, with "strictly greater" the first smallest.
template <typename Replaces>
Extreme FindFirstExtreme(TRecordFile& file, Replaces replaces) {
  file.OpenExisting(kRecordBytes);
  CheckIO();
  Extreme best;
  file.ReadRecord(best.value);
  CheckIO();  // an empty file stops the run here with code 100
  best.position = 1;
  std::int64_t position = 1;
  ForEachRemainingRecord(file, [&](std::int32_t current) {
    ++position;
    if (replaces(best.value, current))
      best = {current, position};
  });
  return best;
}

// Opens the file afresh and places it on the record after position `lo`, even when the span
// is empty.
void OpenAtSpan(TRecordFile& file, std::int64_t lo) {
  file.OpenExisting(kRecordBytes);
  CheckIO();
  file.SeekRecord(lo);
  CheckIO();
}

std::int32_t SumSpan(TRecordFile& file, std::int64_t lo, std::int64_t length) {
  std::uint32_t sum = 0;  // unsigned: the sum wraps modulo 2^32 without overflow
  OpenAtSpan(file, lo);
  for (std::int64_t i = 0; i < length; ++i) {
    std::int32_t current = 0;
    file.ReadRecord(current);
    CheckIO();
    sum += static_cast<std::uint32_t>(current);
  }
  return static_cast<std::int32_t>(sum);
}

void OverwriteSpan(TRecordFile& file, std::int64_t lo, std::int64_t length, std::int32_t sum) {
  OpenAtSpan(file, lo);
  for (std::int64_t i = 0; i < length; ++i) {
    file.WriteRecord(sum);
    CheckIO();
  }
}

void ListRecords(TRecordFile& file, OutputLines& output) {
  ForEachRemainingRecord(file,
                         [&](std::int32_t current) { output.Append(FormatNumberText(current)); });
}

void ListFile(TRecordFile& file, OutputLines& output) {
  file.OpenExisting(kRecordBytes);
  CheckIO();
  ListRecords(file, output);
}

}  // namespace

void RunTransform(TRecordFile& file, InputLines& input, OutputLines& output,
                  std::string_view dataFileName, const RunLockOptions& lockOptions) {
  output.Clear();
  file.Associate(dataFileName);
  RunLock lock(file, lockOptions);
  file.CreateEmpty(kRecordBytes);
  CheckIO();
  lock.KeepDataFile();
  WriteInput(file, input);

  const Extreme largest = FindFirstExtreme(
      file, [](std::int32_t best, std::int32_t current) { return best < current; });
  const Extreme smallest = FindFirstExtreme(
      file, [](std::int32_t best, std::int32_t current) { return best > current; });

  const std::int64_t lo = std::min(largest.position, smallest.position);
  const std::int64_t hi = std::max(largest.position, smallest.position);
  const std::int64_t spanLength = hi - lo - 1;  // -1 when all records are equal

  const std::int32_t sum = SumSpan(file, lo, spanLength);
  OverwriteSpan(file, lo, spanLength, sum);
  ListFile(file, output);
}

std::int64_t ListDataFile(TRecordFile& file, OutputLines& output, std::string_view dataFileName,
                          const RunLockOptions& lockOptions) {
  output.Clear();
  file.Associate(dataFileName);
  // The lock's open is the first: it makes no missing file, and fails as an open would.
  const RunLock lock(file, lockOptions, DataFileUse::Read);
  file.OpenForReading(kRecordBytes);
  CheckIO();
  ListRecords(file, output);
  return lock.Length() % kRecordBytes;
}

}  // namespace tf
