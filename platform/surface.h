// An off-screen picture for elements that draw at a larger size and reduce
// the result themselves (the needle gauge). Coordinates are in the surface's
// own pixels, x to the right and y downwards; colours may be roles' colours,
// which the surface resolves. Pixels are 0x00RRGGBB, row by row from the top.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace el {

struct PointF {
  double x = 0, y = 0;
};

class Surface {
 public:
  virtual ~Surface() = default;
  virtual Size size() const = 0;

  virtual void fillRect(const Rect& r, Color c) = 0;
  // Filled, without an outline.
  virtual void polygon(const std::vector<PointF>& points, Color c) = 0;
  // `width` pixels wide, centred on the segment, with flat ends exactly at
  // both points.
  virtual void line(PointF from, PointF to, int width, Color c) = 0;
  // A filled circle whose rim, `rimWidth` pixels wide, lies inside the radius.
  virtual void circle(PointF centre, double radius, Color fill, Color rim, int rimWidth) = 0;

  // Text is Windows-1251. The font's character height is its height on the
  // display (at the factor the surface was made for) multiplied by `scale`;
  // `box`, when given, fills the text's cell behind it.
  virtual Size textSize(const std::string& text, const Font& font, int scale) = 0;
  virtual void text(int x, int y, const std::string& text, const Font& font, int scale, Color ink,
                    std::optional<Color> box) = 0;

  // The surface's own pixels, size().width * size().height of them, row by
  // row from the top, handed to `read` or `write` in place: a picture goes
  // in and out without a copy (fresh memory costs a page fault per 4 KB).
  // Their fourth byte is undefined; the pointer is good only inside the call.
  virtual void readPixelsInPlace(const std::function<void(const uint32_t* pixels)>& read) const = 0;
  virtual void writePixelsInPlace(const std::function<void(uint32_t* pixels)>& write) = 0;

  // A copy of the pixels, their fourth byte 0.
  std::vector<uint32_t> readPixels() const;
  // A whole picture of size().width * size().height pixels; any other size
  // is ignored.
  void writePixels(const std::vector<uint32_t>& pixels);
};

}  // namespace el
