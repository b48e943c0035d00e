// The window layer's rules that need no window system at all, shared by every backend.
#include "platform/window/Rules.h"

#include <cstdint>
#include <exception>

#include "base/Exception.h"
#include "base/FailureText.h"

namespace tf {

// Stateless helpers: one turns exceptions into text, and the point conversion is the general
// rounding with the design density over 72 points per inch.
std::string WithFinalPeriod(std::string_view message) {
  return FailureText(message);
}

std::string CurrentExceptionMessage() {
  try {
    // Rethrows the exception being handled to sort it by type; with none in flight this would end
    // the program.
    throw;
  } catch (const Exception& error) {
    return error.Message();
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "An error of unknown kind";
  }
}

int ScaleRounded(int value, int numerator, int denominator) {
  const std::int64_t product = std::int64_t{value} * numerator;
  const std::int64_t half = denominator / 2;
  // Division truncates toward zero, so a negative product is rounded by its magnitude: 8 * 96 / 72
  // is (768 + 36) / 72 = 11, and -8 gives -11.
  const std::int64_t rounded =
      product >= 0 ? (product + half) / denominator : -((-product + half) / denominator);
  return static_cast<int>(rounded);
}

int DesignPixelsFromPoints(int points) {
  return ScaleRounded(points, kDesignPixelsPerInch, 72);
}

}  // namespace tf
