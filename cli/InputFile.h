// What reading the input takes: a descriptor that is closed with its owner, and reads of large
// chunks with the input's name in a failure. Shared by the line reading and the input's copy.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cli/InputText.h"
#include "platform/files/CommandLineFiles.h"

namespace tf::cli {

inline constexpr std::size_t kChunkSize = 1 << 16;

inline std::string SystemReason(int error) {
  return std::strerror(error);
}

// A descriptor that is closed when it goes out of scope.
class InputDescriptor {
 public:
  explicit InputDescriptor(int fd, bool owned) : fd_(fd), owned_(owned) {}
  ~InputDescriptor() {
    if (owned_)
      files::Close(fd_);  // read-only, or a spool nobody reads again: nothing to lose
  }
  InputDescriptor(const InputDescriptor&) = delete;
  InputDescriptor& operator=(const InputDescriptor&) = delete;
  int Get() const { return fd_; }
  int Release() {
    owned_ = false;
    return fd_;
  }

 private:
  int fd_;
  bool owned_;
};

// Reads the next chunk into `buffer`; an empty result is the end of the text.
inline std::string_view ReadChunk(int fd, std::vector<char>& buffer, const std::string& name) {
  const std::ptrdiff_t got = files::Read(fd, buffer.data(), buffer.size());
  if (got < 0)
    throw InputError("cannot read " + name + ": " + SystemReason(errno));
  return {buffer.data(), static_cast<std::size_t>(got)};
}

}  // namespace tf::cli
