// The copy of an input that cannot be read twice, for the line reading's two passes.
#pragma once

#include <string>

namespace tf::cli {

// Copies everything `fd` gives into a new unlinked file of the temporary folder and gives back
// that file's descriptor at its start; raises InputError naming the input (`name`) and what
// went wrong where.
int CopyToUnlinkedFile(int fd, const std::string& name);

}  // namespace tf::cli
