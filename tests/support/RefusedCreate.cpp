/*
 * Drives one transform through a scripted decorator that refuses a single open, and turns the
 * caught I/O error and the callback's text into plain fields for the caller to compare.
 */
#include "tests/support/RefusedCreate.h"

#include <string_view>

#include "core/CheckIO.h"
#include "core/Exception.h"
#include "core/RecordFile.h"
#include "core/RunLock.h"
#include "core/Transform.h"
#include "tests/support/ScriptedFileServices.h"
#include "tests/support/VectorLines.h"

namespace tf::test {

RefusedCreateRun RunWithTheCreateRefused(FileServices& services, const std::string& dataFile) {
  // Locking goes through LockDataFile and counts as Lock, so it does not use up Open number 1.
  ScriptedFileServices scripted(
      services, {FileFault::Failing(FileOperation::Open, 1, io_code::kAccessDenied)});
  TRecordFile file(scripted);
  VectorInputLines input({"9", "2"});
  VectorOutputLines output;
  RefusedCreateRun run;
  RunLockOptions options;
  options.onMadeFileLeft = [&run](std::string_view name, std::string_view reason) {
    run.toldName = name;
    run.toldReason = reason;
  };
  try {
    RunTransform(file, input, output, dataFile, options);
  } catch (const EInOutError& error) {
    run.code = error.Code();
    run.message = error.Message();
  }
  return run;
}

}  // namespace tf::test
