// The transform command: writes the input lines as records, finds the first largest and the
// first smallest record, overwrites every record strictly between them with their wrapped
// 32-bit sum, and lists the file as output lines. All work goes through the file, record by
// record; no list of the numbers is held. Raises EInOutError or EConvertError and catches none.
#pragma once

#include <cstdint>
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

// Lists the records of the existing data file `dataFileName` as output lines and changes
// nothing: the file is opened for reading only, and a missing one raises EInOutError (code 2)
// before anything else happens. Holds the run lock while it lists, so it shows what a whole
// run left, never a run half done. Returns how many bytes of a partial record follow the last
// whole one (0 when none), which are not listed.
std::int64_t ListDataFile(TRecordFile& file, OutputLines& output, std::string_view dataFileName,
                          const RunLockOptions& lockOptions);

// The command as the window runs it: on DataFile() and "File.dat", waiting for another run on
// that file no longer than kWindowLockWaitMilliseconds (the window's `lockOptions` keep it).
inline void RunTransform(InputLines& input, OutputLines& output,
                         const RunLockOptions& lockOptions = {}) {
  RunTransform(DataFile(), input, output, kDataFileName, lockOptions);
}

}  // namespace tf
