// The switch: one forwarding call per operation, in front of the system call it passes on to.
#include "platform/files/SwitchedFileServices.h"

namespace tf {

// Only the pointer is stored and nothing here deletes it, so the services passed in must outlive
// their use through this switch.
void SwitchedFileServices::Use(FileServices* services) {
  // With the member's initializer, this fallback keeps current_ from being null, so the forwarding
  // calls use it unchecked.
  current_ = services != nullptr ? services : &SystemFileServices();
}

IOCode SwitchedFileServices::Open(const char* name, Disposition disposition,
                                  const FileIdentity* sameAs, FileHandle& file) {
  return current_->Open(name, disposition, sameAs, file);
}

IOCode SwitchedFileServices::Read(FileHandle file, void* buffer, std::uint32_t size,
                                  std::uint32_t& transferred) {
  // A short count comes back as it is: if the services move 3 of 8 bytes, the caller sees 3, with
  // no second try here.
  return current_->Read(file, buffer, size, transferred);
}

IOCode SwitchedFileServices::Write(FileHandle file, const void* buffer, std::uint32_t size,
                                   std::uint32_t& transferred) {
  return current_->Write(file, buffer, size, transferred);
}

IOCode SwitchedFileServices::Seek(FileHandle file, std::int64_t offset) {
  return current_->Seek(file, offset);
}

IOCode SwitchedFileServices::Position(FileHandle file, std::int64_t& offset) {
  return current_->Position(file, offset);
}

IOCode SwitchedFileServices::Length(FileHandle file, std::int64_t& length) {
  return current_->Length(file, length);
}

IOCode SwitchedFileServices::Close(FileHandle file) {
  // The handle goes to the services current now, even if others opened it before a Use.
  return current_->Close(file);
}

IOCode SwitchedFileServices::LockDataFile(const char* name, std::int32_t waitMilliseconds,
                                          DataFileLock& lock) {
  return current_->LockDataFile(name, waitMilliseconds, lock);
}

IOCode SwitchedFileServices::UnlockDataFile(const DataFileLock& lock) {
  // Likewise, a Use between lock and unlock hands this lock to services that did not take it.
  return current_->UnlockDataFile(lock);
}

}  // namespace tf
