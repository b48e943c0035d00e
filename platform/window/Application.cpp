// The parts of the application object that every backend shares.
#include "platform/window/Application.h"

namespace tf {

void TApplication::Guarded(const std::function<void()>& action) noexcept {
  try {
    action();
  } catch (...) {
    HandleCurrentException();
  }
}

}  // namespace tf
