// The floor of one transform run: exactly the system calls that the record file makes for n
// records, in the same order and sizes, with no text, no parsing and no record layer. The
// transform's cost over this program is what our own code adds on top of the operating system.
//
//   tf-bench-floor N LO HI [DATA]
//
// N records; LO and HI are the positions (from 1) of the span bounds, so c = HI - LO - 1 records
// are summed and overwritten. DATA is the data file (default File.dat).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/RecordBytes.h"

namespace {

[[noreturn]] void Die(const char* what) {
  std::fprintf(stderr, "tf-bench-floor: %s: %s\n", what, std::strerror(errno));
  std::exit(1);
}

std::int64_t Number(const char* text) {
  std::int64_t value = 0;
  const std::string_view view(text);
  const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
  if (error != std::errc() || end != view.data() + view.size() || value < 0) {
    std::fprintf(stderr, "tf-bench-floor: not a count: %s\n", text);
    std::exit(2);
  }
  return value;
}

// Every open of the record file closes the handle it had before, as the record layer does.
class Calls {
 public:
  explicit Calls(const char* name) : name_(name) {}
  ~Calls() {
    if (fd_ != -1)
      ::close(fd_);
  }

  void Open(int extraFlags) {
    if (fd_ != -1)
      ::close(fd_);
    fd_ = ::open(name_, O_RDWR | O_CLOEXEC | O_NONBLOCK | extraFlags, 0666);
    if (fd_ == -1)
      Die("open");
    // The check that the data file is a regular file, and the open made blocking again.
    struct stat status {};
    if (::fstat(fd_, &status) == -1 || !S_ISREG(status.st_mode))
      Die("fstat");
    if (::fcntl(fd_, F_SETFL, 0) == -1)
      Die("fcntl");
  }
  int Lock(struct flock& range) { return ::fcntl(fd_, F_OFD_SETLK, &range); }
  void Cut() {
    if (::ftruncate(fd_, 0) == -1)
      Die("ftruncate");
  }
  void Write(std::int32_t value) {
    if (::write(fd_, &value, tf::kRecordBytes) != static_cast<ssize_t>(tf::kRecordBytes))
      Die("write");
  }
  void Read() {
    std::int32_t value = 0;
    if (::read(fd_, &value, tf::kRecordBytes) != static_cast<ssize_t>(tf::kRecordBytes))
      Die("read");
  }
  void Seek(std::int64_t record) {
    if (::lseek(fd_, static_cast<off_t>(record) * static_cast<off_t>(tf::kRecordBytes), SEEK_SET) ==
        -1)
      Die("lseek");
  }
  // The position query and the length query of one end test.
  bool AtEnd() {
    const off_t position = ::lseek(fd_, 0, SEEK_CUR);
    if (position == -1)
      Die("lseek");
    struct stat status {};
    if (::fstat(fd_, &status) == -1)
      Die("fstat");
    const auto size = static_cast<off_t>(tf::kRecordBytes);
    return position / size >= status.st_size / size;
  }

 private:
  const char* name_;
  int fd_ = -1;
};

// A scan for an extreme: one read, then end test and read until the end.
void Scan(Calls& calls) {
  calls.Open(0);
  calls.Read();
  while (!calls.AtEnd())
    calls.Read();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::fputs("usage: tf-bench-floor N LO HI [DATA]\n", stderr);
    return 2;
  }
  const std::int64_t n = Number(argv[1]);
  const std::int64_t lo = Number(argv[2]);
  const std::int64_t hi = Number(argv[3]);
  const std::int64_t span = hi - lo - 1;
  const std::string data = argc == 5 ? argv[4] : "File.dat";
  Calls calls(data.c_str());

  // The run lock: a descriptor of the data file of its own, checked as every open is, with a
  // lock on the byte at 2^62 and the length once it is held, kept to the end of the listing
  // and released when the process ends.
  Calls lock(data.c_str());
  lock.Open(O_CREAT);
  struct flock range {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = off_t{1} << 62;
  range.l_len = 1;
  if (lock.Lock(range) == -1)
    Die("fcntl F_OFD_SETLK");
  lock.AtEnd();
  calls.Open(O_CREAT);  // the create: cut through its descriptor once it is the locked file
  calls.Cut();
  for (std::int64_t i = 0; i < n; ++i)
    calls.Write(static_cast<std::int32_t>(i));
  Scan(calls);    // the first largest
  Scan(calls);    // the first smallest
  calls.Open(0);  // the span sum
  calls.Seek(lo);
  for (std::int64_t i = 0; i < span; ++i)
    calls.Read();
  calls.Open(0);  // the span overwrite
  calls.Seek(lo);
  for (std::int64_t i = 0; i < span; ++i)
    calls.Write(0);
  calls.Open(0);  // the listing
  while (!calls.AtEnd())
    calls.Read();
  return 0;
}
