// Whether the input or an output stream of typed-files-cli is its data file. The transform cuts
// the data file before it reads the input, so such a run would destroy its own input; and a
// listing or trace written into the data file lengthens it as fast as the listing reads it, so
// such a run never ends. Both are refused up front.
#pragma once

#include <string>

namespace tf::cli {

// True when `inputPath` ("-": standard input) and `dataPath` name one regular file: the same device
// and inode (on Windows the same volume and file index), symbolic links followed. A path that does
// not exist names no file, so it is never the same.
bool IsSameFile(const std::string& inputPath, const std::string& dataPath);

// True when the open `descriptor` (standard output, standard error) and `dataPath` name one
// regular file, by the same identity.
bool IsSameFile(int descriptor, const std::string& dataPath);

}  // namespace tf::cli
