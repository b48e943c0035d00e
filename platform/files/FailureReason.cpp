// The last failure's reason, one per thread, beside the pending code that the record layer keeps
// per thread too; the texts of the services' own reasons.
#include "platform/files/FailureReason.h"

namespace tf {
namespace {

struct RememberedFailure {
  IOCode code = io_code::kNone;
  bool own = false;
  int systemError = 0;
  OwnReason reason = OwnReason::AnotherRunHoldsTheDataFile;
};

constinit thread_local RememberedFailure last;

const char* OwnReasonText(OwnReason reason) {
  switch (reason) {
    case OwnReason::AnotherRunHoldsTheDataFile:
      return "another run holds the data file";
    case OwnReason::NotARegularFile:
      return "not a regular file";
    case OwnReason::DataFileReplaced:
      return "the data file was replaced during the run";
    case OwnReason::LeaseNotGivenUp:
      return "another program holds a lease on the data file";
  }
  return "";
}

}  // namespace

IOCode RememberSystemError(IOCode code, int systemError) noexcept {
  if (code != io_code::kNone)
    last = RememberedFailure{.code = code, .own = false, .systemError = systemError};
  return code;
}

IOCode RememberOwnReason(IOCode code, OwnReason reason) noexcept {
  if (code != io_code::kNone)
    last = RememberedFailure{.code = code, .own = true, .reason = reason};
  return code;
}

std::string FailureReason(IOCode code) {
  if (code == io_code::kNone || code != last.code)
    return {};
  return last.own ? std::string(OwnReasonText(last.reason)) : SystemErrorText(last.systemError);
}

}  // namespace tf
