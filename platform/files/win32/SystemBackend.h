// The system's file services of this backend as their own type: platform/files/SystemBackend.h
// names this header for the backend the build chose, so the record layer calls them directly
// (the class is final) and the file services interface stays the seam for every other caller.
#pragma once

#include "platform/files/win32/Win32FileServices.h"

namespace tf {

using SystemBackend = win32::Win32FileServices;

// The object that SystemFileServices() gives.
SystemBackend& SystemBackendServices();

}  // namespace tf
