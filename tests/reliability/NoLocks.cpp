// flock as a file system without a lock service answers it, for preloading into the companion.
#include <cerrno>

extern "C" int flock(int /*fd*/, int /*operation*/) {
  errno = ENOLCK;
  return -1;
}
