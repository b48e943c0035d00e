// What regular file an open stream of typed-files-cli reads or writes, to tell whether it is the
// data file. The transform cuts the data file before it reads the input, so such a run would
// destroy its own input; and a listing, trace or message written into the data file lengthens it
// as fast as the listing reads it, so such a run never ends. Both are refused before anything is
// cut, by the identity of the data file that the run lock holds open, never by a name.
#pragma once

#include <optional>

#include "platform/files/FileServices.h"

namespace tf::cli {

// The device and inode (on Windows the volume and file index) of the regular file open on
// `descriptor`; nothing for a pipe, terminal, device or closed descriptor, which no run can cut.
std::optional<FileIdentity> RegularFileIdentity(int descriptor);

}  // namespace tf::cli
