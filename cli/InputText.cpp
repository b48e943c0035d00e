// Reading the input lines from a file descriptor in large chunks. This is the input text, not
// the data file: the data file's one-call-per-record rule does not apply here. Every input is
// read as a file, twice: a regular file in place, anything else (a pipe, a terminal, a device)
// from a copy made once in an unlinked temporary file (InputCopy.h), so memory stays flat for
// any input.
#include "cli/InputText.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cli/InputCopy.h"
#include "cli/InputFile.h"
#include "platform/files/CommandLineFiles.h"

namespace tf::cli {
namespace {

// What one pass read of the text, so the second pass can tell that the text changed. The
// bytes are hashed in blocks at fixed offsets of the text, so how the reads happen to cut it
// makes no difference, and one hash covers hundreds of lines: a hash of every line cost more
// than finding the lines. Any byte changed, added, cut or moved changes the digest (but for
// the odds of a 64-bit collision), a CR before an LF too. The one exception is a last LF: the
// text has the same lines without it, so it is left out of the comparison.
class TextDigest {
 public:
  void Add(std::string_view bytes) {
    while (!bytes.empty()) {
      // A full block is hashed only once more bytes follow it, so the tail always holds the
      // last byte of the text so far.
      if (tail_.size() == kBlock) {
        Mix(tail_);
        tail_.clear();
      }
      if (tail_.empty() && bytes.size() > kBlock) {
        Mix(bytes.substr(0, kBlock));  // straight from the chunk, not copied
        bytes.remove_prefix(kBlock);
        continue;
      }
      const std::size_t take = std::min(kBlock - tail_.size(), bytes.size());
      tail_.append(bytes.substr(0, take));
      bytes.remove_prefix(take);
    }
  }

  bool SameText(const TextDigest& other) const {
    return blocks_ == other.blocks_ && value_ == other.value_ &&
           WithoutLastLineFeed(tail_) == WithoutLastLineFeed(other.tail_);
  }

 private:
  static constexpr std::size_t kBlock = 4096;

  void Mix(std::string_view block) {
    value_ = (value_ ^ std::hash<std::string_view>{}(block)) * 0x100000001b3U;
    ++blocks_;
  }

  static std::string_view WithoutLastLineFeed(std::string_view text) {
    if (!text.empty() && text.back() == '\n')
      text.remove_suffix(1);
    return text;
  }

  std::uint64_t value_ = 0xcbf29ce484222325U;
  std::int64_t blocks_ = 0;
  std::string tail_;  // the bytes after the last whole block hashed, at most one block
};

// Counts in a first pass, then goes back to where the text started and hands out the lines in
// order in a second pass, holding at most one chunk and one line. Only for files that can be
// read twice. The text starts at the offset the descriptor has when it is handed over: a
// standard input that the caller has partly read already is taken from there, in both passes.
// The second pass must read the text of the first, or the input changed in between (another
// program wrote or cut it) and the run stops, before its last line is used.
class FileInputLines final : public InputText {
 public:
  FileInputLines(std::string name, int fd, bool owned)
      : name_(std::move(name)), file_(fd, owned), start_(files::CurrentOffset(fd)) {
    if (start_ == -1)
      throw InputError("cannot read " + name_ + ": " + SystemReason(errno));
  }

  // Every LF ends a line, and bytes after the last LF are one line more: the count splits
  // nothing, it only counts the LFs.
  std::int64_t Count() override {
    char last = '\n';
    for (;;) {
      const std::string_view chunk = ReadChunkInto(counted_);
      if (chunk.empty())
        break;
      // One search per LF: the library's search takes whole words at a time, where std::count
      // went byte by byte.
      for (std::size_t lf = chunk.find('\n'); lf != std::string_view::npos;
           lf = chunk.find('\n', lf + 1))
        ++count_;
      last = chunk.back();
    }
    if (last != '\n')
      ++count_;
    if (files::SeekTo(file_.Get(), start_) == -1) {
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
      if (!ReadNextLine())
        Changed();  // fewer lines than counted
      ++nextIndex_;
    }
    if (nextIndex_ == count_) {
      // The check reads on into the buffer the line may lie in.
      if (line_.data() != current_.data()) {
        current_.assign(line_);
        line_ = current_;
      }
      CheckNothingChanged();
    }
    return line_;
  }

 private:
  // Reads the next chunk, and adds it to the digest of the pass.
  std::string_view ReadChunkInto(TextDigest& digest) {
    const std::string_view chunk = ReadChunk(file_.Get(), buffer_, name_);
    digest.Add(chunk);
    return chunk;
  }

  // Reads on to the end after the last counted line: nothing more may come, and the text
  // must have been the one counted.
  void CheckNothingChanged() {
    while (!ended_ && !ReadChunkInto(fetched_).empty()) {
    }
    ended_ = true;
    if (!fetched_.SameText(counted_))
      Changed();
  }

  [[noreturn]] void Changed() const {
    throw InputError(name_ + " changed while it was being read");
  }

  // Puts the next line into `line_`; false at the end of the text. A line that lies whole in
  // the chunk is handed out where it is, not copied.
  bool ReadNextLine() {
    bool got = false;
    const auto taken = [&](std::string_view line) {
      if (splitter_.Joined(line)) {
        splitter_.TakeJoined(line, current_);
        line = current_;
      }
      line_ = line;
      got = true;
    };
    while (!got) {
      if (pending_.empty()) {
        if (ended_)
          return false;
        pending_ = ReadChunkInto(fetched_);
        if (pending_.empty()) {
          ended_ = true;
          splitter_.Finish(taken);
          break;
        }
      }
      splitter_.FeedOneLine(pending_, taken);
    }
    return got;
  }

  std::string name_;
  InputDescriptor file_;
  std::int64_t start_;
  std::vector<char> buffer_ = std::vector<char>(kChunkSize);
  std::string_view pending_;  // the part of the chunk in buffer_ not yet split
  LineSplitter splitter_;
  std::string current_;    // a line that does not lie whole in buffer_
  std::string_view line_;  // the line handed out last: in buffer_ or current_
  TextDigest counted_;
  TextDigest fetched_;
  std::int64_t count_ = 0;
  std::int64_t nextIndex_ = 0;
  bool ended_ = false;
};

}  // namespace

void LineSplitter::TakeJoined(std::string_view line, std::string& into) {
  partial_.resize(line.size());  // without a CR that the view leaves out
  into.swap(partial_);
  std::string().swap(partial_);
}

std::unique_ptr<InputText> OpenInputLines(const std::string& path) {
  const bool standardInput = path == "-";
  const std::string name = standardInput ? "standard input" : "'" + path + "'";
  if (standardInput)
    files::ReadStandardInputAsBytes();
  const int fd = standardInput ? files::kStandardInput : files::OpenInputFile(path);
  if (fd == -1)
    throw InputError("cannot open " + name + ": " + SystemReason(errno));
  // A regular file (also one redirected to standard input) is read twice where it is; anything
  // else once, into the spool, which is then read twice.
  if (files::IsRegularFile(fd))
    return std::make_unique<FileInputLines>(name, fd, !standardInput);
  const InputDescriptor once(fd, !standardInput);
  return std::make_unique<FileInputLines>(name, CopyToUnlinkedFile(fd, name), true);
}

}  // namespace tf::cli
