// A record's bytes: one signed 32-bit value, least significant byte first, whatever the byte
// order of the machine. The record file writes and reads records so; the companion's trace
// shows the value that a read or write moved.
#pragma once

#include <array>
#include <cstdint>

namespace tf {

// The bytes of one record as the file holds it.
inline constexpr std::uint32_t kRecordBytes = sizeof(std::int32_t);
using RecordBytes = std::array<unsigned char, kRecordBytes>;

constexpr RecordBytes EncodeLittleEndian(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
          static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
}

constexpr std::int32_t DecodeLittleEndian(const RecordBytes& bytes) {
  const std::uint32_t bits = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                             std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
  return static_cast<std::int32_t>(bits);
}

}  // namespace tf
