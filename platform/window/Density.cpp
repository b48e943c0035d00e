// The density rule and the screen density's test seam.
#include "platform/window/Density.h"

#include "platform/window/Backend.h"
#include "platform/window/Rules.h"

namespace tf {

namespace {
std::optional<int> g_pixelsPerInchForTesting;
}  // namespace

int DensityScale::Scaled(int designValue) const {
  if (textHeight == designTextHeight)
    return designValue;
  return ScaleRounded(designValue, textHeight, designTextHeight);
}

DensityScale DensityScaleFor(int pixelsPerInch, int designFontPixels,
                             const std::function<int(int pixels)>& textHeightAt) {
  DensityScale scale{designFontPixels, kDesignTextHeight, kDesignTextHeight};
  if (pixelsPerInch == kDesignPixelsPerInch)
    return scale;
  scale.fontPixels = ScaleRounded(designFontPixels, pixelsPerInch, kDesignPixelsPerInch);
  scale.textHeight = textHeightAt(scale.fontPixels);
  return scale;
}

int ScreenPixelsPerInch() {
  if (g_pixelsPerInchForTesting)
    return *g_pixelsPerInchForTesting;
  const int pixelsPerInch = SystemPixelsPerInch();
  return pixelsPerInch > 0 ? pixelsPerInch : kDesignPixelsPerInch;
}

void SetScreenPixelsPerInchForTesting(std::optional<int> pixelsPerInch) {
  g_pixelsPerInchForTesting = pixelsPerInch;
}

}  // namespace tf
