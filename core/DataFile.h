// The program's one file variable and the name of its data file. The transform command reaches
// "File.dat" through it; it lives from the first use to the end of the program.
#pragma once

#include <string_view>

#include "core/RecordFile.h"

namespace tf {

inline constexpr std::string_view kDataFileName = "File.dat";

// The one program-wide file variable. The command leaves it Open when it ends. It reaches the
// file through the system's file services, or through those a test has put in their place.
TRecordFile& DataFile();

// For window tests that fail a chosen file call of a run started by a click: DataFile() reaches
// the file through `services` from its next call on; nullptr gives it the system's again. A
// handle DataFile() still holds must be one `services` can close (a decorator over the system's
// services can).
void SetDataFileServicesForTesting(FileServices* services);

}  // namespace tf
