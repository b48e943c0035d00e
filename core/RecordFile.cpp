// Record access over the file services. Records hold signed 32-bit values, least significant
// byte first, whatever the byte order of the machine.
#include "core/RecordFile.h"

#include <cassert>

#include "core/RecordBytes.h"

namespace tf {
namespace {

// Leaves `code` pending for CheckIO; a success leaves the pending code as it is.
void KeepPending(IOCode code) noexcept {
  if (code != io_code::kNone)
    SetPendingIOCode(code);
}

}  // namespace

TRecordFile::TRecordFile(FileServices& services)
    : services_(&services), system_(SystemOrNull(services)) {}

TRecordFile::~TRecordFile() {
  CloseHandle();
}

void TRecordFile::Associate(std::string_view name) {
  CloseHandle();
  name_.assign(name);
  expected_.reset();
  leaseWaitMilliseconds_ = 0;
  recordSize_ = 0;
  state_ = FileState::Closed;
}

void TRecordFile::ExpectFile(const FileIdentity& identity, std::int32_t leaseWaitMilliseconds) {
  expected_ = identity;
  leaseWaitMilliseconds_ = leaseWaitMilliseconds;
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
  assert(recordSize == kRecordBytes);
  if (state_ == FileState::Unassigned) {
    KeepPending(io_code::kFileNotAssigned);
    return;
  }
  CloseHandle();
  recordSize_ = recordSize;
  FileHandle opened = kNoFile;
  const OpenBinding binding{expected_ ? &*expected_ : nullptr, leaseWaitMilliseconds_};
  const IOCode code = Through(
      [&](auto& services) { return services.Open(name_.c_str(), disposition, binding, opened); });
  if (code != io_code::kNone) {
    KeepPending(code);
    return;
  }
  handle_ = opened;
  state_ = FileState::Open;
  position_ = 0;
  bytesLeftAnswered_ = true;
}

// Follows the position through a read or write that moved `bytes`; a failed one may have moved
// it by any amount.
void TRecordFile::Moved(IOCode code, std::uint32_t bytes) noexcept {
  if (code != io_code::kNone)
    position_ = kUnknownPosition;
  else
    position_ += bytes;
}

void TRecordFile::ReadRecordThroughServices(std::int32_t& value) {
  if (!RequireOpen(io_code::kFileNotOpen))
    return;
  RecordBytes bytes{};
  std::uint32_t got = 0;
  const IOCode code = Through(
      [&](auto& services) { return services.Read(handle_, bytes.data(), recordSize_, got); });
  if (code != io_code::kNone || got != recordSize_) {
    ReadFailed(code, got);
    return;
  }
  position_ += got;
  value = DecodeLittleEndian(bytes);
}

void TRecordFile::ReadFailed(IOCode code, std::uint32_t got) {
  Moved(code, got);
  KeepPending(code != io_code::kNone ? code : io_code::kShortRead);
}

void TRecordFile::WriteRecordThroughServices(std::int32_t value) {
  if (!RequireOpen(io_code::kAccessDenied))
    return;
  const RecordBytes bytes = EncodeLittleEndian(value);
  std::uint32_t put = 0;
  const IOCode code = Through(
      [&](auto& services) { return services.Write(handle_, bytes.data(), recordSize_, put); });
  if (code != io_code::kNone || put != recordSize_) {
    WriteFailed(code, put);
    return;
  }
  position_ += put;
}

void TRecordFile::WriteFailed(IOCode code, std::uint32_t put) {
  Moved(code, put);
  KeepPending(code != io_code::kNone ? code : io_code::kShortWrite);
}

void TRecordFile::SeekRecord(std::int64_t recordNumber) {
  if (!RequireOpen(io_code::kFileNotOpen))
    return;
  const std::int64_t offset = recordNumber * std::int64_t{recordSize_};
  const IOCode code = Through([&](auto& services) { return services.Seek(handle_, offset); });
  position_ = code == io_code::kNone ? offset : kUnknownPosition;
  KeepPending(code);
}

// Fewer bytes left than a record is the end exactly when the position is a whole number of
// records, as it is after every successful operation. The answer holds only the low 32 bits of
// length less position: below 2 GiB the position keeps the true figure above -2^31, so an
// answer of a record or more is right as it stands, and an answer of less (at the end, or a
// length 2 GiB or more past the position) is settled by the position and the length.
bool TRecordFile::AtEndThroughServices() {
  if (!RequireOpen(io_code::kFileNotOpen))
    return false;
  if (!BytesLeftExact())
    return AtEndByPositionAndLength();
  std::int32_t left = 0;
  const IOCode code = Through([&](auto& services) { return services.BytesLeft(handle_, left); });
  if (code == io_code::kNone && left >= std::int32_t{kRecordBytes})
    return false;
  return AtEndAfterBytesLeft(code);
}

// The end test once the bytes left were asked for and were not a record or more.
bool TRecordFile::AtEndAfterBytesLeft(IOCode code) {
  if (code == io_code::kNotSupported) {
    bytesLeftAnswered_ = false;
  } else if (code != io_code::kNone) {
    KeepPending(code);
    return false;
  }
  return AtEndByPositionAndLength();
}

bool TRecordFile::AtEndByPositionAndLength() {
  std::int64_t position = 0;
  std::int64_t length = 0;
  if (const IOCode code =
          Through([&](auto& services) { return services.Position(handle_, position); });
      code != io_code::kNone) {
    KeepPending(code);
    return false;
  }
  if (const IOCode code = Through([&](auto& services) { return services.Length(handle_, length); });
      code != io_code::kNone) {
    KeepPending(code);
    return false;
  }
  // The record size is always kRecordBytes (checked at the open); dividing by the constant
  // spares the two 64-bit divisions that a division by the member costs on every end test.
  return position / kRecordBytes >= length / kRecordBytes;
}

bool TRecordFile::RequireOpen(IOCode codeIfNot) noexcept {
  if (state_ == FileState::Open)
    return true;
  KeepPending(codeIfNot);
  return false;
}

void TRecordFile::CloseHandle() noexcept {
  if (state_ != FileState::Open)
    return;
  // A close cannot be reported: Associate and the opens that call this have no failure of
  // their own for it, and every record was handed to the system when it was written.
  static_cast<void>(Through([&](auto& services) { return services.Close(handle_); }));
  handle_ = kNoFile;
  state_ = FileState::Closed;
}

}  // namespace tf
