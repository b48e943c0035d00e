// A data file that can be made but neither cut nor removed, for preloading into the companion:
// ftruncate answers EIO, so the run fails at its create, and unlink answers EACCES, so the empty
// file the run's lock made cannot be removed again. Every other call goes to the system.
#include <sys/types.h>

#include <cerrno>

extern "C" int ftruncate(int /*fd*/, off_t /*length*/) {
  errno = EIO;
  return -1;
}

extern "C" int ftruncate64(int /*fd*/, off_t /*length*/) {
  errno = EIO;
  return -1;
}

extern "C" int unlink(const char* /*path*/) {
  errno = EACCES;
  return -1;
}
