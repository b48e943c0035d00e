// Whether an existing data file reads as text: the companion's second sign, beside a length that
// is no whole number of records, that the file named as its data file is someone's other file (a
// note, a list of words) and no file of records. Like the rest of the companion, free of Qt.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/files/FileServices.h"

namespace tf::cli {

// How much of a file's start the check reads: a text is told by its first 64 KiB.
inline constexpr std::size_t kTextSampleBytes = std::size_t{64} * 1024;

// Whether a file that begins with `head` (all of it when `whole`) and ends with the byte `last`
// reads as text: it ends in a line break (LF) and `head` is valid UTF-8 without a NUL byte; a
// character cut by the end of a head that is not the whole file is not held against it. Records
// of small numbers hold NUL bytes and those of small negative ones 0xFF, which no UTF-8 text
// holds, and a file of records ends in LF only where its last value's top byte is 10.
bool ReadsAsText(std::string_view head, bool whole, char last);

// Reads the last byte of the file that `lock` holds (not empty) and, when it is LF, up to
// kTextSampleBytes of its start, through `services` on the lock's own descriptor or handle, so
// the bytes are those of the locked file whatever its name names meanwhile. Raises EInOutError
// when a read fails: a check that cannot be made stops the run.
bool DataFileReadsAsText(FileServices& services, const DataFileLock& lock);

}  // namespace tf::cli
