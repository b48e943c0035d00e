// Reading the input lines from a file descriptor in large chunks. This is the input text, not
// the data file: the data file's one-call-per-record rule does not apply here. Every input is
// read as a file, twice: a regular file in place, anything else (a pipe, a terminal, a device)
// from a copy made once in an unlinked temporary file (InputCopy.h), so memory stays flat for
// any input.
#include "cli/InputText.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cli/InputCopy.h"
#include "cli/InputFile.h"
#include "platform/files/Descriptors.h"

namespace tf::cli {
namespace {

// What the lines of one pass were, so the second pass can tell that the text changed.
class LinesDigest {
 public:
  void Add(std::string_view line) {
    value_ = (value_ ^ std::hash<std::string_view>{}(line)) * 0x100000001b3U;
    ++lines_;
  }
  bool operator==(const LinesDigest&) const = default;

 private:
  std::uint64_t value_ = 0xcbf29ce484222325U;
  std::int64_t lines_ = 0;
};

// Counts in a first pass, then goes back to where the text started and hands out the lines in
// order in a second pass, holding at most one chunk and one line. Only for files that can be
// read twice. The text starts at the offset the descriptor has when it is handed over: a
// standard input that the caller has partly read already is taken from there, in both passes.
// The second pass must find the lines of the first, or the input changed in between (another
// program wrote or cut it) and the run stops, before its last line is used.
class FileInputLines final : public InputText {
 public:
  FileInputLines(std::string name, int fd, bool owned)
      : name_(std::move(name)), file_(fd, owned), start_(descriptors::CurrentOffset(fd)) {
    if (start_ == -1)
      throw InputError("cannot read " + name_ + ": " + SystemReason(errno));
  }

  std::int64_t Count() override {
    LineSplitter splitter;
    const auto add = [&](std::string_view line) {
      counted_.Add(line);
      ++count_;
    };
    for (;;) {
      const std::string_view chunk = ReadChunk(file_.Get(), buffer_, name_);
      if (chunk.empty())
        break;
      splitter.Feed(chunk, add);
    }
    splitter.Finish(add);
    if (descriptors::SeekTo(file_.Get(), start_) == -1) {
      throw InputError("cannot read " + name_ + " again: " + SystemReason(errno));
    }
    return count_;
  }

  int FileDescriptor() const override { return file_.Get(); }

  std::string_view Line(std::int64_t index) override {
    while (nextIndex_ <= index) {
      // A long line handed out before goes first, so two are never held at once.
      if (current_.capacity() > kChunkSize)
        std::string().swap(current_);
      if (!ReadNextLine([&](std::string_view line) { splitter_.Keep(line, current_); }))
        Changed();  // fewer lines than counted
      fetched_.Add(current_);
      ++nextIndex_;
    }
    if (nextIndex_ == count_)
      CheckNothingChanged();
    return current_;
  }

 private:
  // Reads on to the end after the last counted line: nothing more may come, and every line
  // must have been the one counted.
  void CheckNothingChanged() {
    while (ReadNextLine([&](std::string_view line) { fetched_.Add(line); })) {
    }
    if (!(fetched_ == counted_))
      Changed();
  }

  [[noreturn]] void Changed() const {
    throw InputError(name_ + " changed while it was being read");
  }

  // Takes the next line into `take`; false at the end of the text. A template, not a
  // std::function: it runs once per line.
  template <typename Take>
  bool ReadNextLine(Take&& take) {
    bool got = false;
    const auto taken = [&](std::string_view line) {
      take(line);
      got = true;
    };
    while (!got) {
      if (pending_.empty()) {
        if (ended_)
          return false;
        pending_ = ReadChunk(file_.Get(), buffer_, name_);
        if (pending_.empty()) {
          ended_ = true;
          splitter_.Finish(taken);
          break;
        }
      }
      // Feed up to and including the next LF, so at most one line completes per step.
      const std::size_t lf = pending_.find('\n');
      const std::size_t size = lf == std::string_view::npos ? pending_.size() : lf + 1;
      splitter_.Feed(pending_.substr(0, size), taken);
      pending_.remove_prefix(size);
    }
    return got;
  }

  std::string name_;
  InputDescriptor file_;
  std::int64_t start_;
  std::vector<char> buffer_ = std::vector<char>(kChunkSize);
  std::string_view pending_;
  LineSplitter splitter_;
  std::string current_;
  LinesDigest counted_;
  LinesDigest fetched_;
  std::int64_t count_ = 0;
  std::int64_t nextIndex_ = 0;
  bool ended_ = false;
};

}  // namespace

void LineSplitter::Keep(std::string_view line, std::string& into) {
  if (partial_.empty() || line.data() != partial_.data()) {
    into.assign(line);
    return;
  }
  partial_.resize(line.size());  // without a CR that the view leaves out
  into.swap(partial_);
  std::string().swap(partial_);
}

std::unique_ptr<InputText> OpenInputLines(const std::string& path) {
  const bool standardInput = path == "-";
  const std::string name = standardInput ? "standard input" : "'" + path + "'";
  if (standardInput)
    descriptors::ReadStandardInputAsBytes();
  const int fd = standardInput ? descriptors::kStandardInput : descriptors::OpenForReading(path);
  if (fd == -1)
    throw InputError("cannot open " + name + ": " + SystemReason(errno));
  // A regular file (also one redirected to standard input) is read twice where it is; anything
  // else once, into the spool, which is then read twice.
  if (descriptors::IsRegularFile(fd))
    return std::make_unique<FileInputLines>(name, fd, !standardInput);
  const InputDescriptor once(fd, !standardInput);
  return std::make_unique<FileInputLines>(name, CopyToUnlinkedFile(fd, name), true);
}

}  // namespace tf::cli
