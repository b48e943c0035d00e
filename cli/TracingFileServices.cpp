// Trace lines read like "write record 2 = 7", "read record 5: end of file", one per operation,
// each saying what the call really did: a short transfer shows the bytes that were moved.
#include "cli/TracingFileServices.h"

#include <cinttypes>
#include <cstring>
#include <string>

#include "core/RecordBytes.h"

namespace tf::cli {
namespace {

std::int32_t RecordValue(const void* bytes) {
  tf::RecordBytes record{};
  std::memcpy(record.data(), bytes, record.size());
  return tf::DecodeLittleEndian(record);
}

}  // namespace

IOCode TracingFileServices::Report(IOCode code) {
  if (code != io_code::kNone)
    std::fprintf(log_, " -> failed, I/O code %" PRId32, code);
  std::fputc('\n', log_);
  return code;
}

IOCode TracingFileServices::Open(const char* name, Disposition disposition,
                                 const OpenBinding& binding, FileHandle& file) {
  Finish();
  const char* what = disposition == Disposition::CreateAlways ? "create" : "open";
  const char* only = disposition == Disposition::ReadExisting ? " for reading" : "";
  std::fprintf(log_, "%s %s%s", what, name, only);
  position_ = 0;
  return Report(inner_.Open(name, disposition, binding, file));
}

IOCode TracingFileServices::Read(FileHandle file, void* buffer, std::uint32_t size,
                                 std::uint32_t& transferred) {
  const std::int64_t record = RecordAt(position_);
  const IOCode code = inner_.Read(file, buffer, size, transferred);
  std::fprintf(log_, "read record %" PRId64, record);
  if (code == io_code::kNone) {
    position_ += transferred;
    if (transferred == size && size == kRecordBytes) {
      std::fprintf(log_, " = %" PRId32, RecordValue(buffer));
    } else if (transferred == 0) {
      std::fprintf(log_, ": end of file");
    } else {  // the bytes that were there, which the record layer then reports as too few
      std::fprintf(log_, ": partial record, %" PRIu32 " of %" PRIu32 " bytes", transferred, size);
    }
  }
  return Report(code);
}

IOCode TracingFileServices::Write(FileHandle file, const void* buffer, std::uint32_t size,
                                  std::uint32_t& transferred) {
  std::fprintf(log_, "write record %" PRId64 " = %" PRId32, RecordAt(position_),
               RecordValue(buffer));
  const IOCode code = inner_.Write(file, buffer, size, transferred);
  if (code == io_code::kNone) {
    position_ += transferred;
    // The system took fewer bytes than asked (a full device, a file-size limit): those bytes
    // are in the file, and the record layer reports the rest as missing.
    if (transferred < size)
      std::fprintf(log_, ": %" PRIu32 " of %" PRIu32 " bytes written", transferred, size);
  }
  return Report(code);
}

IOCode TracingFileServices::Seek(FileHandle file, std::int64_t offset) {
  std::fprintf(log_, "seek to record %" PRId64, RecordAt(offset));
  const IOCode code = inner_.Seek(file, offset);
  if (code == io_code::kNone)
    position_ = offset;
  return Report(code);
}

IOCode TracingFileServices::Position(FileHandle file, std::int64_t& offset) {
  const IOCode code = inner_.Position(file, offset);
  if (code == io_code::kNone) {
    std::fprintf(log_, "at end? position record %" PRId64, RecordAt(offset));
  } else {
    std::fprintf(log_, "at end? position");
  }
  return Report(code);
}

IOCode TracingFileServices::Length(FileHandle file, std::int64_t& length) {
  const IOCode code = inner_.Length(file, length);
  if (code == io_code::kNone) {
    std::fprintf(log_, "at end? length %" PRId64 " records", RecordAt(length));
  } else {
    std::fprintf(log_, "at end? length");
  }
  return Report(code);
}

IOCode TracingFileServices::BytesLeft(FileHandle file, std::int32_t& left) {
  const IOCode code = inner_.BytesLeft(file, left);
  if (code == io_code::kNone) {
    std::fprintf(log_, "at end? %" PRId32 " bytes left", left);
  } else if (code == io_code::kNotSupported) {  // not a failure: position and length answer
    std::fprintf(log_, "at end? bytes left: not answered here\n");
    return code;
  } else {
    std::fprintf(log_, "at end? bytes left");
  }
  return Report(code);
}

IOCode TracingFileServices::Close(FileHandle file) {
  std::fprintf(log_, "close");
  return Report(inner_.Close(file));
}

// Made after the call, whole: the wait may take a while, and what happens meanwhile (the notice
// that the run is waiting) goes to the same stream. A lock is printed with the next operation:
// the run may still be refused before it touches the file (the data file is standard error), and
// then nothing of it is traced into the file.
IOCode TracingFileServices::LockDataFile(const char* name, const LockRequest& request,
                                         DataFileLock& lock) {
  const IOCode code = inner_.LockDataFile(name, request, lock);
  pendingLock_ = std::string("lock ") + name;
  pendingCode_ = code;
  if (code == io_code::kNone && lock.state == DataFileLock::State::NotKept)
    pendingLock_ += ": not locked (" + lock.reason + ")";
  if (code != io_code::kNone && code != io_code::kSharingViolation)
    Finish();
  return code;
}

IOCode TracingFileServices::UnlockDataFile(DataFileLock& lock) {
  const IOCode code = inner_.UnlockDataFile(lock);
  if (!pendingLock_.empty()) {  // the run stopped before it used the file: nothing to trace
    pendingLock_.clear();
    return code;
  }
  if (lock.file != kNoFile) {
    std::fprintf(log_, "unlock");
    Report(code);
  }
  return code;
}

void TracingFileServices::Finish() {
  if (pendingLock_.empty())
    return;
  std::fputs(pendingLock_.c_str(), log_);
  pendingLock_.clear();
  Report(pendingCode_);
}

}  // namespace tf::cli
