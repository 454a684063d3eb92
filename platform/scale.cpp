/*
 * Clamps the factor the system reports into 1..4 and converts between logical and device pixels,
 * rounding to the nearest. It also chooses how a font of a wanted height is picked.
 */
#include "platform/scale.h"

#include <cmath>

namespace el {

double sensibleScale(double factor) {
  // NaN fails every comparison, so it lands on 1 with the zero and the negative.
  if (!(factor >= kMinScale)) return kMinScale;
  return factor > kMaxScale ? kMaxScale : factor;
}

// 144 DPI gives 1.5, and 120 gives 1.25; below 96 it clamps to 1.
double scaleForDpi(int dpi) { return sensibleScale(dpi / 96.0); }

// lround rounds halves away from zero: 3 at 1.5 is 4.5, which gives 5.
int toDevice(int logical, double factor) { return int(std::lround(logical * factor)); }

Rect toDevice(const Rect& r, double factor) {
  return {toDevice(r.left, factor), toDevice(r.top, factor), toDevice(r.width, factor),
          toDevice(r.height, factor)};
}

int toLogical(int device, double factor) { return int(std::lround(device / factor)); }

int fontPixelsAt(int points, double factor) {
  // A factor of 1.5 measures the font at 144 DPI.
  return fontHeightPixels(points, int(std::lround(96 * factor)));
}

FontPick pickFont(int wanted, int namedHeight, bool namedScalable, bool scalableFound) {
  // A scalable face, or an exact height, needs no substitute.
  if (namedScalable || namedHeight == wanted) return FontPick::Named;
  return scalableFound ? FontPick::Scalable : FontPick::Nearest;
}

}  // namespace el
