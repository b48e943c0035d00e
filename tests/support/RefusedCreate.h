// A run whose create is refused after its lock's open made the data file: the failure the run
// raised, and what its release told of a made file it could not remove again.
#pragma once

#include <string>

#include "platform/files/FileServices.h"

namespace tf::test {

struct RefusedCreateRun {
  IOCode code = 0;  // of the EInOutError the run raised; 0: it raised none
  std::string message;
  std::string toldName = "(not told)";  // what onMadeFileLeft was given, if it was called
  std::string toldReason;
};

// Runs the transform of two lines over `services`, with the first open of a record (the create)
// failing with io_code::kAccessDenied, on the data file `dataFile`, which should be missing.
RefusedCreateRun RunWithTheCreateRefused(FileServices& services, const std::string& dataFile);

}  // namespace tf::test
