// What a command-line program (the companion) needs of the system beyond the data file's file
// services: its input file, its standard streams, its temporary copy of an input that cannot be
// read twice, and the set-up of its process. One definition per system (posix/, win32/); EINTR
// is retried inside, so no caller sees it. Failures return -1 (or false, or nothing) with errno
// set, as the C library reports them, for the caller's message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/FileServices.h"

namespace tf::files {

inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// Opens the input file `path` for reading, its bytes as they are; -1 on failure.
int OpenInputFile(const std::string& path);
// Makes standard input give its bytes as they are, without a text mode's conversions.
void ReadStandardInputAsBytes();
// One read or write of up to `size` bytes: what was moved, 0 at the end, or -1.
std::ptrdiff_t Read(int fd, char* buffer, std::size_t size);
std::ptrdiff_t Write(int fd, const char* bytes, std::size_t size);
// The offset from the start, or -1; SeekTo moves there first.
std::int64_t CurrentOffset(int fd);
std::int64_t SeekTo(int fd, std::int64_t offset);
void Close(int fd);

// What regular file `fd` reads or writes, by the same identity the file services give the run
// lock's file; nothing for a pipe, terminal, device or closed descriptor.
std::optional<FileIdentity> RegularFileIdentity(int fd);
bool IsRegularFile(int fd);
// Whether `fd` is a terminal that a user types into.
bool IsTerminal(int fd);
// The keys that end typed input at a terminal ("Ctrl+D").
std::string_view EndOfInputKeys();

// The folder for temporary files (TMPDIR, or the system's), and a new file in it that goes away
// with its last descriptor, however the process ends; -1 on failure.
std::string TemporaryFolder();
int OpenUnlinkedFile(const std::string& folder);

// Before anything else in a command-line program's main: a standard stream the caller closed
// keeps its number taken (so no later open, the data file, gets it and receives the listing),
// a reader that stops early ends the program quietly, and a write past the file-size limit
// fails with its error instead of killing the program.
void PrepareProcess();

}  // namespace tf::files
