// Record access over the file services. Records hold signed 32-bit values, least significant
// byte first, whatever the byte order of the machine.
#include "core/RecordFile.h"

#include <array>
#include <cassert>

namespace tf {
namespace {

void Fail(IOCode code) noexcept {
  if (code != io_code::kNone)
    SetPendingIOCode(code);
}

}  // namespace

RecordBytes EncodeRecord(std::int32_t value) noexcept {
  const auto bits = static_cast<std::uint32_t>(value);
  return {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
          static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
}

std::int32_t DecodeRecord(const RecordBytes& bytes) noexcept {
  const std::uint32_t bits = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                             std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
  return static_cast<std::int32_t>(bits);
}

TRecordFile::TRecordFile(FileServices& services) : services_(services) {}

TRecordFile::~TRecordFile() {
  CloseHandle();
}

void TRecordFile::Associate(std::string_view name) {
  CloseHandle();
  name_.assign(name);
  expected_.reset();
  recordSize_ = 0;
  state_ = FileState::Closed;
}

void TRecordFile::ExpectFile(const FileIdentity* identity) {
  expected_.reset();
  if (identity != nullptr)
    expected_ = *identity;
}

void TRecordFile::CreateEmpty(std::uint32_t recordSize) {
  OpenCommon(Disposition::CreateAlways, recordSize);
}

void TRecordFile::OpenExisting(std::uint32_t recordSize) {
  OpenCommon(Disposition::OpenExisting, recordSize);
}

void TRecordFile::OpenForReading(std::uint32_t recordSize) {
  OpenCommon(Disposition::ReadExisting, recordSize);
}

void TRecordFile::OpenCommon(Disposition disposition, std::uint32_t recordSize) {
  // Records are the 4 bytes of a 32-bit value; the size is kept for offsets and AtEnd.
  assert(recordSize == sizeof(std::int32_t));
  if (state_ == FileState::Unassigned) {
    Fail(io_code::kFileNotAssigned);
    return;
  }
  CloseHandle();
  recordSize_ = recordSize;
  FileHandle opened = kNoFile;
  const IOCode code =
      services_.Open(name_.c_str(), disposition, expected_ ? &*expected_ : nullptr, opened);
  if (code != io_code::kNone) {
    Fail(code);
    return;
  }
  handle_ = opened;
  state_ = FileState::Open;
}

void TRecordFile::ReadRecord(std::int32_t& value) {
  if (!RequireOpen(io_code::kFileNotOpen))
    return;
  RecordBytes bytes{};
  std::uint32_t got = 0;
  if (const IOCode code = services_.Read(handle_, bytes.data(), recordSize_, got); code != 0) {
    Fail(code);
  } else if (got < recordSize_) {
    Fail(io_code::kShortRead);
  } else {
    value = DecodeRecord(bytes);
  }
}

void TRecordFile::WriteRecord(std::int32_t value) {
  if (!RequireOpen(io_code::kAccessDenied))
    return;
  const RecordBytes bytes = EncodeRecord(value);
  std::uint32_t put = 0;
  if (const IOCode code = services_.Write(handle_, bytes.data(), recordSize_, put); code != 0) {
    Fail(code);
  } else if (put < recordSize_) {
    Fail(io_code::kShortWrite);
  }
}

void TRecordFile::SeekRecord(std::int64_t recordNumber) {
  if (!RequireOpen(io_code::kFileNotOpen))
    return;
  Fail(services_.Seek(handle_, recordNumber * std::int64_t{recordSize_}));
}

bool TRecordFile::AtEnd() {
  if (!RequireOpen(io_code::kFileNotOpen))
    return false;
  std::int64_t position = 0;
  std::int64_t length = 0;
  if (const IOCode code = services_.Position(handle_, position); code != 0) {
    Fail(code);
    return false;
  }
  if (const IOCode code = services_.Length(handle_, length); code != 0) {
    Fail(code);
    return false;
  }
  const std::int64_t size = recordSize_;
  return position / size >= length / size;
}

bool TRecordFile::RequireOpen(IOCode codeIfNot) noexcept {
  if (state_ == FileState::Open)
    return true;
  Fail(codeIfNot);
  return false;
}

void TRecordFile::CloseHandle() noexcept {
  if (state_ != FileState::Open)
    return;
  // A close cannot be reported: Associate and the opens that call this have no failure of
  // their own for it, and every record was handed to the system when it was written.
  static_cast<void>(services_.Close(handle_));
  handle_ = kNoFile;
  state_ = FileState::Closed;
}

}  // namespace tf
