// Whether the input of typed-files-cli is its data file. The transform cuts the data file before
// it reads the input, so such a run would destroy its own input; it is refused up front.
#pragma once

#include <string>

namespace tf::cli {

// True when `inputPath` ("-": standard input) and `dataPath` name one regular file: the same device
// and inode (on Windows the same volume and file index), symbolic links followed. A path that does
// not exist names no file, so it is never the same.
bool IsSameFile(const std::string& inputPath, const std::string& dataPath);

}  // namespace tf::cli
