// Reading and writing a file's bytes directly, beside the file services, so tests see
// exactly what reached the disk; and the little-endian bytes of a list of record values.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tf::test {

using Bytes = std::vector<std::uint8_t>;

// Throws std::runtime_error when the file cannot be read, which fails the test.
Bytes ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes);

// Four bytes per value, least significant first.
Bytes LittleEndianRecords(const std::vector<std::int32_t>& values);

}  // namespace tf::test
