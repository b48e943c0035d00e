// The text rule of DataFileText.h. UTF-8 as RFC 3629 has it: each lead byte allows a number of
// continuation bytes and a narrower range for the first of them, which leaves out overlong
// forms, the surrogates and everything past U+10FFFF.
#include "cli/DataFileText.h"

#include <cstdint>
#include <optional>
#include <string>

#include "core/CheckIO.h"
#include "core/Exception.h"

namespace tf::cli {
namespace {

struct LeadByte {
  std::size_t continuations;
  unsigned char firstLow;  // the range of the first continuation byte
  unsigned char firstHigh;
};

// What `byte` begins, or nothing for a byte that begins no character.
std::optional<LeadByte> Lead(unsigned char byte) {
  if (byte < 0x80)
    return LeadByte{0, 0, 0};
  if (byte >= 0xC2 && byte <= 0xDF)
    return LeadByte{1, 0x80, 0xBF};
  if (byte == 0xE0)
    return LeadByte{2, 0xA0, 0xBF};
  if (byte == 0xED)
    return LeadByte{2, 0x80, 0x9F};
  if (byte >= 0xE1 && byte <= 0xEF)
    return LeadByte{2, 0x80, 0xBF};
  if (byte == 0xF0)
    return LeadByte{3, 0x90, 0xBF};
  if (byte >= 0xF1 && byte <= 0xF3)
    return LeadByte{3, 0x80, 0xBF};
  if (byte == 0xF4)
    return LeadByte{3, 0x80, 0x8F};
  return std::nullopt;
}

bool IsUtf8WithoutNul(std::string_view bytes, bool whole) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    const std::optional<LeadByte> lead = Lead(byte);
    if (byte == 0 || !lead)
      return false;
    for (std::size_t k = 1; k <= lead->continuations; ++k) {
      if (at + k >= bytes.size())
        return !whole;  // cut by the end of the head
      const auto next = static_cast<unsigned char>(bytes[at + k]);
      const unsigned char low = k == 1 ? lead->firstLow : 0x80;
      const unsigned char high = k == 1 ? lead->firstHigh : 0xBF;
      if (next < low || next > high)
        return false;
    }
    at += 1 + lead->continuations;
  }
  return true;
}

// Fills `bytes` from `offset` on, or as far as the file goes (it is resized to what came).
void ReadAt(FileServices& services, FileHandle file, std::int64_t offset, std::string& bytes) {
  IOCode code = services.Seek(file, offset);
  std::size_t filled = 0;
  while (code == io_code::kNone && filled < bytes.size()) {
    std::uint32_t got = 0;
    code = services.Read(file, bytes.data() + filled,
                         static_cast<std::uint32_t>(bytes.size() - filled), got);
    if (got == 0)
      break;
    filled += got;
  }
  if (code != io_code::kNone)
    throw EInOutError(IOErrorMessage(code), code);
  bytes.resize(filled);
}

}  // namespace

bool ReadsAsText(std::string_view head, bool whole, char last) {
  return last == '\n' && IsUtf8WithoutNul(head, whole);
}

bool DataFileReadsAsText(FileServices& services, const DataFileLock& lock) {
  std::string last(1, '\0');
  ReadAt(services, lock.file, lock.length - 1, last);
  if (last != "\n")
    return false;  // most files of records: one read
  const bool whole = lock.length <= static_cast<std::int64_t>(kTextSampleBytes);
  std::string head(whole ? static_cast<std::size_t>(lock.length) : kTextSampleBytes, '\0');
  ReadAt(services, lock.file, 0, head);
  return ReadsAsText(head, whole, '\n');
}

}  // namespace tf::cli
