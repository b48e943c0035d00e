// Reading the input lines from a file descriptor in large chunks. This is the input text, not
// the data file: the data file's one-call-per-record rule does not apply here.
#include "cli/InputText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#ifdef _WIN32
#include <io.h>  // _setmode
#endif

namespace tf::cli {
namespace {

constexpr std::size_t kChunkSize = 1 << 16;

std::string SystemReason(int error) {
  return std::strerror(error);
}

// A descriptor that is closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd, bool owned) : fd_(fd), owned_(owned) {}
  ~Descriptor() {
    if (owned_)
      ::close(fd_);  // read-only: closing cannot lose data
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
  bool owned_;
};

// Reads the next chunk into `buffer`; an empty result is the end of the text.
std::string_view ReadChunk(int fd, std::vector<char>& buffer, const std::string& name) {
  for (;;) {
#ifdef _WIN32
    const int got = ::read(fd, buffer.data(), static_cast<unsigned>(buffer.size()));
#else
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
#endif
    if (got >= 0)
      return {buffer.data(), static_cast<std::size_t>(got)};
    if (errno != EINTR)
      throw InputError("cannot read " + name + ": " + SystemReason(errno));
  }
}

// Counts in a first pass, then goes back to where the text started and hands out the lines in
// order in a second pass, holding at most one chunk and one line. Only for regular files, which
// can be read twice. The text starts at the offset the descriptor has when it is handed over:
// a standard input that the caller has partly read already is taken from there, in both passes.
class FileInputLines final : public InputLines {
 public:
  FileInputLines(std::string name, int fd, bool owned)
      : name_(std::move(name)), file_(fd, owned), start_(::lseek(fd, 0, SEEK_CUR)) {
    if (start_ == -1)
      throw InputError("cannot read " + name_ + ": " + SystemReason(errno));
  }

  std::int64_t Count() override {
    std::int64_t count = 0;
    LineSplitter splitter;
    for (;;) {
      const std::string_view chunk = ReadChunk(file_.Get(), buffer_, name_);
      if (chunk.empty())
        break;
      splitter.Feed(chunk, [&](std::string_view) { ++count; });
    }
    splitter.Finish([&](std::string_view) { ++count; });
    if (::lseek(file_.Get(), start_, SEEK_SET) == -1) {
      throw InputError("cannot read " + name_ + " again: " + SystemReason(errno));
    }
    return count;
  }

  std::string_view Line(std::int64_t index) override {
    while (nextIndex_ <= index) {
      if (!ReadNextLine())
        return {};  // the file shrank since it was counted
    }
    return current_;
  }

 private:
  bool ReadNextLine() {
    bool got = false;
    auto take = [&](std::string_view line) {
      current_.assign(line);
      got = true;
    };
    while (!got) {
      if (pending_.empty()) {
        if (ended_)
          return false;
        pending_ = ReadChunk(file_.Get(), buffer_, name_);
        if (pending_.empty()) {
          ended_ = true;
          splitter_.Finish(take);
          break;
        }
      }
      // Feed up to and including the next LF, so at most one line completes per step.
      const std::size_t lf = pending_.find('\n');
      const std::size_t size = lf == std::string_view::npos ? pending_.size() : lf + 1;
      splitter_.Feed(pending_.substr(0, size), take);
      pending_.remove_prefix(size);
    }
    if (got)
      ++nextIndex_;
    return got;
  }

  std::string name_;
  Descriptor file_;
  off_t start_;
  std::vector<char> buffer_ = std::vector<char>(kChunkSize);
  std::string_view pending_;
  LineSplitter splitter_;
  std::string current_;
  std::int64_t nextIndex_ = 0;
  bool ended_ = false;
};

// Standard input, held whole since it cannot be read twice.
class HeldInputLines final : public InputLines {
 public:
  HeldInputLines(const std::string& name, int fd) {
    std::vector<char> buffer(kChunkSize);
    for (;;) {
      const std::string_view chunk = ReadChunk(fd, buffer, name);
      if (chunk.empty())
        break;
      text_.append(chunk);
    }
  }

  std::int64_t Count() override {
    std::int64_t count = 0;
    LineSplitter splitter;
    splitter.Feed(text_, [&](std::string_view) { ++count; });
    splitter.Finish([&](std::string_view) { ++count; });
    return count;
  }

  std::string_view Line(std::int64_t index) override {
    while (nextIndex_ <= index) {
      const std::string_view rest = std::string_view(text_).substr(offset_);
      if (rest.empty())
        return {};
      const std::size_t lf = rest.find('\n');
      current_ = rest.substr(0, lf);
      offset_ += lf == std::string_view::npos ? rest.size() : lf + 1;
      if (lf != std::string_view::npos && !current_.empty() && current_.back() == '\r') {
        current_.remove_suffix(1);
      }
      ++nextIndex_;
    }
    return current_;
  }

 private:
  std::string text_;
  std::size_t offset_ = 0;
  std::string_view current_;
  std::int64_t nextIndex_ = 0;
};

bool IsRegularFile(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

std::unique_ptr<InputLines> OpenInputLines(const std::string& path) {
  const bool standardInput = path == "-";
  const std::string name = standardInput ? "standard input" : "'" + path + "'";
#ifdef _WIN32
  // Bytes as they are: the line rule drops a CR before LF itself.
  constexpr int kOpenFlags = O_RDONLY | O_BINARY;
  if (standardInput)
    ::_setmode(STDIN_FILENO, O_BINARY);
#else
  constexpr int kOpenFlags = O_RDONLY | O_CLOEXEC;
#endif
  const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), kOpenFlags);
  if (fd == -1)
    throw InputError("cannot open " + name + ": " + SystemReason(errno));
  // A regular file (also one redirected to standard input) is read twice; a pipe or terminal
  // is read once and held.
  if (IsRegularFile(fd))
    return std::make_unique<FileInputLines>(name, fd, !standardInput);
  Descriptor once(fd, !standardInput);
  return std::make_unique<HeldInputLines>(name, fd);
}

}  // namespace tf::cli
