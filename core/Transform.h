// The transform command: writes the input lines as records, finds the first largest and the
// first smallest record, overwrites every record strictly between them with their wrapped
// 32-bit sum, and lists the file as output lines. All work goes through the file, record by
// record; no list of the numbers is held. Raises EInOutError or EConvertError and catches none.
#pragma once

#include <string_view>

#include "core/DataFile.h"
#include "core/Lines.h"
#include "core/RecordFile.h"
#include "core/RunLock.h"

namespace tf {

// Holds the run lock (RunLock.h) from before the create to the end of the listing.
void RunTransform(TRecordFile& file, InputLines& input, OutputLines& output,
                  std::string_view dataFileName = kDataFileName,
                  const RunLockOptions& lockOptions = {});

// The command as the window runs it: on DataFile() and "File.dat", waiting for another run on
// that file no longer than kWindowLockWaitMilliseconds.
inline void RunTransform(InputLines& input, OutputLines& output) {
  RunTransform(DataFile(), input, output);
}

}  // namespace tf
