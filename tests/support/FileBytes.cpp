// File bytes through the standard streams, independent of the code under test.
#include "tests/support/FileBytes.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tf::test {

// Moves whole files between disk and memory in binary mode, so no byte is translated, and builds
// the expected bytes of record values to compare with them.
Bytes ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot read " + path.string());
  // An empty file gives an empty vector, not an error.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out)
    throw std::runtime_error("cannot write " + path.string());
}

Bytes LittleEndianRecords(const std::vector<std::int32_t>& values) {
  Bytes bytes;
  bytes.reserve(values.size() * 4);
  for (const std::int32_t value : values) {
    // Shifted as unsigned, so a negative value yields its two's-complement bytes: -2 becomes FE FF
    // FF FF.
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
  }
  return bytes;
}

}  // namespace tf::test
