// The file variable, made on first use over the system's file services.
#include "core/DataFile.h"

namespace tf {

TRecordFile& DataFile() {
  static TRecordFile file(SystemFileServices());
  return file;
}

void SetDataFileServicesForTesting(FileServices* services) {
  DataFile().UseServices(services != nullptr ? *services : SystemFileServices());
}

}  // namespace tf
