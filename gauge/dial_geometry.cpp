/*
 * Lays out the needle dial: angles run from the left horizontal over the top, and point() steps
 * left of the pivot by the cosine and up by the sine, with screen y growing downwards.
 * dialGeometry works in a drawing scale times larger through dialGeometryIn, then scaled shrinks
 * the radius and pivot back while the angles and maximum stay as they are.
 */
#include "gauge/dial_geometry.h"

#include <algorithm>
#include <cmath>

namespace el {

namespace {
constexpr double kPi = 3.14159265358979323846;
double rad(double deg) { return deg * kPi / 180; }
}  // namespace

el::PointF DialGeometry::point(double angleDeg, double r) const {
  return {pivot.x - r * std::cos(rad(angleDeg)), pivot.y - r * std::sin(rad(angleDeg))};
}

DialGeometry DialGeometry::scaled(double factor) const {
  DialGeometry g = *this;
  g.radius *= factor;
  g.pivot = {pivot.x * factor, pivot.y * factor};
  return g;
}

DialGeometry dialGeometry(int width, int height, int margin, int sweepDeg, int maximum,
                          int scale) {
  return dialGeometryIn(width * scale, height * scale, margin * scale, sweepDeg, maximum)
      .scaled(1.0 / scale);
}

DialGeometry dialGeometryIn(int w, int h, int m, int sweepDeg, int maximum) {
  DialGeometry g;
  g.sweep = sweepDeg;
  g.startAngle = (180.0 - sweepDeg) / 2;
  // A maximum of zero or less becomes 1, so angleAt never divides by zero.
  g.maximum = maximum > 0 ? maximum : 1;

  const double cosStart = std::cos(rad(g.startAngle));
  const int cap = h - 2 * m;
  // A sweep of 180 degrees or more has its ends at or below the pivot: then
  // only the height limits the radius.
  int r = cosStart > 1e-9 ? int(std::lround((w - 2 * m) / 2.0 / cosStart)) : cap;
  r = std::min(r, cap);
  g.radius = r;
  g.pivot = {double(w / 2), double(r + (h - r) / 2)};
  return g;
}

}  // namespace el
