// The display's scale factor: how many device pixels one of the schemas'
// logical pixels takes (1 at 96 DPI, 1.5 at 144, 2 at 192). The schemas
// keep their geometry in logical pixels; each system's toolkit turns it into
// device pixels with these rules, so both systems scale alike.
#pragma once
#include "platform/geometry.h"

namespace el {

constexpr double kMinScale = 1, kMaxScale = 4;

// A factor as the program takes it: what the system reports, brought into
// 1..4. Anything not a number, zero or negative counts as 1; above 4, 4.
double sensibleScale(double factor);
// The factor for a screen resolution in dots per inch (96 is 1).
double scaleForDpi(int dpi);

// A length or a position in device pixels, rounded to the nearest.
int toDevice(int logical, double factor);
// A control's rectangle: its position and its size each rounded, so that
// controls of one size stay of one size wherever they stand.
Rect toDevice(const Rect& r, double factor);
// A logical length that takes `device` pixels, rounded to the nearest.
int toLogical(int device, double factor);

// The character height in pixels of a font of `points` on a display of
// this factor: the spec'd conversion at 96 x factor DPI (11 px for 8 pt at 1,
// 16 at 1.5, 21 at 2).
int fontPixelsAt(int points, double factor);

// How a font of one character height is picked where the named face may be
// a bitmap font with a few sizes only (Windows' "MS Sans Serif").
enum class FontPick {
  Named,     // the named face: it has that height, or scales to any
  Scalable,  // the first scalable sans-serif installed, at that height
  Nearest,   // the named face at the nearest height it has: nothing better
};
// `namedHeight`: the character height the named face gives when asked for
// `wanted` (a bitmap face gives its nearest size); `namedScalable`: whether
// it scales to any height; `scalableFound`: whether a scalable sans-serif is
// installed.
FontPick pickFont(int wanted, int namedHeight, bool namedScalable, bool scalableFound);

}  // namespace el
