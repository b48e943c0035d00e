// The floor of one transform run: the system calls that the companion makes for n records, in
// the same order and sizes (the run lock on the data file, six opens, the records, the end tests
// as the record layer makes them), and the listing formatted and written to standard output as
// the companion writes it, with no input text, no parsing and no record layer. The companion's
// cost over this program is what our own code adds on top of the limit of the design.
//
//   tf-bench-floor [--before] N LO HI [DATA]
//
// N records; LO and HI are the positions (from 1) of the span bounds, so c = HI - LO - 1 records
// are summed and overwritten. DATA is the data file (default File.dat). The values written are
// those of bench/compare's inputs. --before makes the end tests and opens as the program made
// them before: a position and a length query per end test, and opens that update the access
// time.
#include <fcntl.h>
#include <sys/ioctl.h>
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

// The record's size, as a transfer's byte count and as a step of the position.
constexpr std::size_t kRecordSize = tf::kRecordBytes;
constexpr std::int64_t kRecordStep = tf::kRecordBytes;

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
  Calls(const char* name, bool before) : name_(name), before_(before) {}
  ~Calls() {
    if (fd_ != -1)
      ::close(fd_);
  }

  // The open, its check that the data file is a regular file, and the open made blocking
  // again with O_NOATIME kept. -1 if the open fails with `allowed`.
  int OpenChecked(int flags, int allowed = 0) const {
    const int noAccessTime = before_ ? 0 : O_NOATIME;
    const int fd = ::open(name_, flags | O_CLOEXEC | O_NONBLOCK | noAccessTime, 0666);
    if (fd == -1 && allowed != 0 && errno == allowed)
      return -1;
    if (fd == -1)
      Die("open");
    struct stat status {};
    if (::fstat(fd, &status) == -1 || !S_ISREG(status.st_mode))
      Die("fstat");
    if (::fcntl(fd, F_SETFL, noAccessTime) == -1)
      Die("fcntl");
    return fd;
  }
  // The run lock: a descriptor of the data file of its own (read and write; a missing file made
  // with O_EXCL), with a lock on the byte at 2^62 and the length once it is held, kept to the
  // end of the listing and released when the process ends.
  void Lock() const {
    int fd = OpenChecked(O_RDWR, ENOENT);
    if (fd == -1)
      fd = OpenChecked(O_RDWR | O_CREAT | O_EXCL);
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = off_t{1} << 62;
    range.l_len = 1;
    struct stat status {};
    if (::fcntl(fd, F_OFD_SETLK, &range) == -1 || ::fstat(fd, &status) == -1)
      Die("fcntl F_OFD_SETLK");
  }
  // The create opens without O_TRUNC and cuts the file once it is known to be the locked one.
  void Create() {
    Open(O_CREAT);
    if (::ftruncate(fd_, 0) == -1)
      Die("ftruncate");
  }
  void Open(int extraFlags) {
    if (fd_ != -1)
      ::close(fd_);
    fd_ = OpenChecked(O_RDWR | extraFlags);
    position_ = 0;
  }
  void Write(std::int32_t value) {
    if (::write(fd_, &value, kRecordSize) != static_cast<ssize_t>(kRecordSize))
      Die("write");
    position_ += kRecordStep;
  }
  std::int32_t Read() {
    std::int32_t value = 0;
    if (::read(fd_, &value, kRecordSize) != static_cast<ssize_t>(kRecordSize))
      Die("read");
    position_ += kRecordStep;
    return value;
  }
  void Seek(std::int64_t record) {
    position_ = record * kRecordStep;
    if (::lseek(fd_, static_cast<off_t>(position_), SEEK_SET) == -1)
      Die("lseek");
  }
  // The bytes left, and at the end (or with --before, every time) the position and the length.
  bool AtEnd() {
    if (!before_ && position_ <= INT32_MAX) {
      int left = 0;
      if (::ioctl(fd_, FIONREAD, &left) == -1)
        Die("ioctl");
      if (left >= static_cast<int>(kRecordSize))
        return false;
    }
    const off_t position = ::lseek(fd_, 0, SEEK_CUR);
    if (position == -1)
      Die("lseek");
    struct stat status {};
    if (::fstat(fd_, &status) == -1)
      Die("fstat");
    const auto size = static_cast<off_t>(kRecordSize);
    return position / size >= status.st_size / size;
  }

 private:
  const char* name_;
  bool before_;
  int fd_ = -1;
  std::int64_t position_ = 0;
};

// A scan for an extreme: one read, then end test and read until the end.
void Scan(Calls& calls) {
  calls.Open(0);
  calls.Read();
  while (!calls.AtEnd())
    calls.Read();
}

// The values of bench/compare's inputs: short numbers of both signs from a fixed generator,
// the one largest at LO and the one smallest at HI.
class Values {
 public:
  Values(std::int64_t lo, std::int64_t hi) : lo_(lo), hi_(hi) {}
  std::int32_t Next() {
    ++i_;
    if (i_ == lo_)
      return 100000;
    if (i_ == hi_)
      return -100000;
    x_ = x_ * 69069 + 1;  // modulo 2^32
    return static_cast<std::int32_t>(x_ % 199999) - 99999;
  }

 private:
  std::int64_t lo_;
  std::int64_t hi_;
  std::int64_t i_ = 0;
  std::uint32_t x_ = 12345;
};

// One line of the listing, as the companion writes it.
void List(std::int32_t value) {
  char text[12];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  const auto length = static_cast<std::size_t>(end - text);
  if (std::fwrite(text, 1, length, stdout) != length || std::fputc('\n', stdout) == EOF)
    Die("standard output");
}

}  // namespace

int main(int argc, char** argv) {
  const bool before = argc > 1 && std::string_view(argv[1]) == "--before";
  if (before) {
    --argc;
    ++argv;
  }
  if (argc < 4 || argc > 5) {
    std::fputs("usage: tf-bench-floor [--before] N LO HI [DATA]\n", stderr);
    return 2;
  }
  const std::int64_t n = Number(argv[1]);
  const std::int64_t lo = Number(argv[2]);
  const std::int64_t hi = Number(argv[3]);
  const std::int64_t span = hi - lo - 1;
  const std::string data = argc == 5 ? argv[4] : "File.dat";
  Calls calls(data.c_str(), before);

  calls.Lock();
  calls.Create();
  Values values(lo, hi);
  for (std::int64_t i = 0; i < n; ++i)
    calls.Write(values.Next());
  Scan(calls);    // the first largest
  Scan(calls);    // the first smallest
  calls.Open(0);  // the span sum
  calls.Seek(lo);
  std::int32_t sum = 0;
  for (std::int64_t i = 0; i < span; ++i)
    sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(sum) +
                                    static_cast<std::uint32_t>(calls.Read()));
  calls.Open(0);  // the span overwrite
  calls.Seek(lo);
  for (std::int64_t i = 0; i < span; ++i)
    calls.Write(sum);
  calls.Open(0);  // the listing
  while (!calls.AtEnd())
    List(calls.Read());
  if (std::fflush(stdout) != 0)
    Die("standard output");
  return 0;
}
