// fcntl as a file system without a lock service answers its byte-range locks (ENOLCK), for
// preloading into the companion; every other command goes to the system. Under both of the C
// library's names: with 64-bit offsets its header calls fcntl64.
#include <linux/fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>

namespace {

// Every fcntl argument is an int or a pointer, both passed in one register; taken as the wider.
int Answer(int fd, int command, long argument) {
  if (command == F_OFD_SETLK || command == F_OFD_SETLKW || command == F_SETLK ||
      command == F_SETLKW) {
    errno = ENOLCK;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_fcntl, fd, command, argument));
}

}  // namespace

extern "C" int fcntl(int fd, int command, ...) {
  va_list arguments;
  va_start(arguments, command);
  const long argument = va_arg(arguments, long);
  va_end(arguments);
  return Answer(fd, command, argument);
}

extern "C" int fcntl64(int fd, int command, ...) __attribute__((alias("fcntl")));
