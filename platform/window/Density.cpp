// The density rule and the screen density's test seam.
#include "platform/window/Density.h"

#include <cstdint>

namespace tf {

namespace {
std::optional<int> g_pixelsPerInchForTesting;
}  // namespace

int DensityScale::Scaled(int designValue) const {
  if (textHeight == designTextHeight)
    return designValue;
  return ScaleRounded(designValue, textHeight, designTextHeight);
}

// Forms are designed for a window font whose text height is 13 pixels at 96 dpi. Where the
// system draws another font in its place (Linux has Liberation Sans for it, 12 pixels high at
// 11 px), the components are compared with that font's own height at the design size, not with
// 13: the substitute at the design density is the design, and at 97 to 100 dpi, where the font
// keeps its 11 px, nothing is scaled.
DensityScale DensityScaleFor(int pixelsPerInch, int designFontPixels,
                             const std::function<int(int pixels)>& textHeightAt) {
  DensityScale scale{designFontPixels, kDesignTextHeight, kDesignTextHeight};
  if (pixelsPerInch == kDesignPixelsPerInch)
    return scale;
  scale.fontPixels = ScaleRounded(designFontPixels, pixelsPerInch, kDesignPixelsPerInch);
  scale.textHeight = textHeightAt(scale.fontPixels);
  scale.designTextHeight =
      scale.fontPixels == designFontPixels ? scale.textHeight : textHeightAt(designFontPixels);
  return scale;
}

int ScreenPixelsPerInch(int (*systemPixelsPerInch)()) {
  if (g_pixelsPerInchForTesting)
    return *g_pixelsPerInchForTesting;
  const int pixelsPerInch = systemPixelsPerInch();
  return pixelsPerInch > 0 ? pixelsPerInch : kDesignPixelsPerInch;
}

void SetScreenPixelsPerInchForTesting(std::optional<int> pixelsPerInch) {
  g_pixelsPerInchForTesting = pixelsPerInch;
}

int ScaleRounded(int value, int numerator, int denominator) {
  const std::int64_t product = std::int64_t{value} * numerator;
  const std::int64_t half = denominator / 2;
  const std::int64_t rounded =
      product >= 0 ? (product + half) / denominator : -((-product + half) / denominator);
  return static_cast<int>(rounded);
}

int DesignPixelsFromPoints(int points) {
  return ScaleRounded(points, kDesignPixelsPerInch, 72);
}

}  // namespace tf
