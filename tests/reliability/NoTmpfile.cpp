// For preloading into the companion: a temporary folder whose file system cannot make a file
// without a name (open with O_TMPFILE answers EOPNOTSUPP), and a SIGTERM that arrives right
// after the named copy is made, before the companion has unlinked it. Every other open goes to
// the system. Under both of the C library's names: with 64-bit offsets its header calls open64.
#include <dlfcn.h>
#include <linux/fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>

namespace {

int Open(const char* path, int flags, unsigned mode) {
  if ((flags & __O_TMPFILE) == __O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

// The C library's function of that name makes the file; then the signal comes.
int MadeThenTerminated(const char* name, char* pattern, int flags) {
  using Real = int (*)(char*, int);
  const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, name));
  const int fd = real(pattern, flags);
  std::raise(SIGTERM);
  return fd;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const unsigned mode = va_arg(arguments, unsigned);
  va_end(arguments);
  return Open(path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) __attribute__((alias("open")));

extern "C" int mkostemp(char* pattern, int flags) {
  return MadeThenTerminated("mkostemp", pattern, flags);
}

extern "C" int mkostemp64(char* pattern, int flags) {
  return MadeThenTerminated("mkostemp64", pattern, flags);
}
