// The density rule, written once for every backend: at another density than the design's the
// window font follows the screen's dots per inch, and the components (geometry and their own
// fonts) follow the window font's text height. The screen's density has one test seam.
#pragma once

#include <functional>
#include <optional>

namespace tf {

// The design metrics every stored form description is drawn at.
inline constexpr int kDesignPixelsPerInch = 96;
inline constexpr int kDesignTextHeight = 13;

// value * numerator / denominator (denominator > 0), rounded to the nearest integer, halves away
// from zero: the arithmetic of every density scaling step.
int ScaleRounded(int value, int numerator, int denominator);

// A font size given in points at the design density, in pixels (8 pt is 11 px).
int DesignPixelsFromPoints(int points);

struct DensityScale {
  int fontPixels = 0;        // the window font's size on this screen
  int textHeight = 0;        // its text height there, as the window system measures it
  int designTextHeight = 0;  // the same font's text height at the design density
  // A designed length or font size on this screen.
  int Scaled(int designValue) const;
};

// The scale for a screen of `pixelsPerInch` and a window font of `designFontPixels` at the
// design density; `textHeightAt(pixels)` measures the window font at a size.
DensityScale DensityScaleFor(int pixelsPerInch, int designFontPixels,
                             const std::function<int(int pixels)>& textHeightAt);

// The screen density the next form is created for, in pixels per inch: the screen's own, as
// `systemPixelsPerInch` (the backend's SystemPixelsPerInch) says it (0 or less when the system
// does not say: the design's), or the one a test sets so that the rule can be tested on any
// screen.
int ScreenPixelsPerInch(int (*systemPixelsPerInch)());
void SetScreenPixelsPerInchForTesting(std::optional<int> pixelsPerInch);

}  // namespace tf
