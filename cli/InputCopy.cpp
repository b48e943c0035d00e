// The copy of an input that cannot be read twice (a pipe, a terminal, a device), made once in an
// unlinked file of the temporary folder, chunk by chunk, so memory stays flat for any input.
#include "cli/InputCopy.h"

#include "cli/InputFile.h"

namespace tf::cli {
namespace {

void WriteAll(int fd, std::string_view bytes, const std::string& problem) {
  while (!bytes.empty()) {
    const std::ptrdiff_t put = files::Write(fd, bytes.data(), bytes.size());
    if (put < 0)
      throw InputError(problem + SystemReason(errno));
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

}  // namespace

// Copies a text that cannot be read twice into an unlinked temporary file, whole, and gives
// back that file at its start. A failure names the input and says what went wrong where.
int CopyToUnlinkedFile(int fd, const std::string& name) {
  const std::string folder = files::TemporaryFolder();
  InputDescriptor spool(files::OpenUnlinkedFile(folder), true);
  if (spool.Get() == -1) {
    throw InputError("cannot make a temporary copy of " + name + " in '" + folder +
                     "': " + SystemReason(errno));
  }
  const std::string problem = "cannot copy " + name + " into '" + folder + "': ";
  std::vector<char> buffer(kChunkSize);
  for (;;) {
    const std::string_view chunk = ReadChunk(fd, buffer, name);
    if (chunk.empty())
      break;
    WriteAll(spool.Get(), chunk, problem);
  }
  if (files::SeekTo(spool.Get(), 0) == -1)
    throw InputError(problem + SystemReason(errno));
  return spool.Release();
}

}  // namespace tf::cli
