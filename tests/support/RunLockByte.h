// The byte the run lock covers, locked as another run or another program would lock it: for
// tests that hold a data file the way a run holds it, or the way a program using fcntl or lockf
// does, and then start a run on it.
#pragma once

#include <fcntl.h>

#include <cerrno>

#include "platform/files/FileServices.h"

namespace tf::test {

enum class LockOwner {
  OpenFile,  // an open file description's lock, as a run of ours takes it
  Process,   // a traditional record lock of the whole process, as fcntl(F_SETLK) and lockf take
};

// Locks the run lock's byte of `fd` for writing (`exclusive`) or reading, without waiting; 0,
// or the errno of the refusal.
inline int LockRunLockByte(int fd, LockOwner owner, bool exclusive = true) {
  struct flock range {};
  range.l_type = static_cast<short>(exclusive ? F_WRLCK : F_RDLCK);
  range.l_whence = SEEK_SET;
  range.l_start = kRunLockOffset;
  range.l_len = 1;
  return ::fcntl(fd, owner == LockOwner::OpenFile ? F_OFD_SETLK : F_SETLK, &range) == 0 ? 0 : errno;
}

}  // namespace tf::test
