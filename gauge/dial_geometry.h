// Where things sit on the needle dial: the scale radius, the needle's pivot
// and the point at a given angle and radius. The scale is centred: it is
// symmetric about the vertical through the pivot, its values rising from the
// left end over the top to the right end.
#pragma once
#include "platform/surface.h"

namespace el {

struct DialGeometry {
  double radius = 0;
  el::PointF pivot;
  double startAngle = 0;  // degrees above the left horizontal, at value 0
  double sweep = 0;       // degrees from value 0 to the maximum
  double maximum = 1;

  double angleAt(double value) const { return startAngle + sweep * value / maximum; }
  el::PointF point(double angleDeg, double r) const;
  el::PointF pointAt(double value, double r) const { return point(angleAt(value), r); }
  DialGeometry scaled(double factor) const;
};

// The geometry of a dial `width` x `height` with `margin` pixels inside its
// edge, in its own pixels. It is worked out in the `scale` times larger
// drawing, where radius and pivot come out whole, and divided back: the
// largest radius at which the sweep fits the width inside the margins, capped
// at the height inside them, and the pivot halfway between the radius and
// the bottom edge.
DialGeometry dialGeometry(int width, int height, int margin, int sweepDeg, int maximum,
                          int scale);
// The same worked out directly in a drawing of `width` x `height` pixels
// with `margin` of them inside its edge, in the drawing's pixels.
DialGeometry dialGeometryIn(int width, int height, int margin, int sweepDeg, int maximum);

}  // namespace el
