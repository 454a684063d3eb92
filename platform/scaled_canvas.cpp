#include "platform/scaled_canvas.h"

#include <cstdlib>

#include "platform/scale.h"

namespace el {

Rect ScaledCanvas::edges(const Rect& r) const {
  int left = toDevice(r.left, f_), top = toDevice(r.top, f_);
  return {left, top, toDevice(r.left + r.width, f_) - left, toDevice(r.top + r.height, f_) - top};
}

void ScaledCanvas::fillRect(const Rect& r, Color c) { device_.fillRect(edges(r), c); }

void ScaledCanvas::line(int x1, int y1, int x2, int y2, Color c) {
  // The logical pixels a one-pixel pen sets (Bresenham's, without the end
  // point), each filled as the block it covers on the device; straight
  // runs go as one block.
  if (y1 == y2 || x1 == x2) {
    if (x1 == x2 && y1 == y2) return;
    int left = x1 < x2 ? x1 : x2 + (x1 != x2), top = y1 < y2 ? y1 : y2 + (y1 != y2);
    int width = x1 == x2 ? 1 : std::abs(x2 - x1), height = y1 == y2 ? 1 : std::abs(y2 - y1);
    fillRect({left, top, width, height}, c);
    return;
  }
  forEachLinePoint(x1, y1, x2, y2, [&](int x, int y) { setPixel(x, y, c); });
}

void ScaledCanvas::setPixel(int x, int y, Color c) { fillRect({x, y, 1, 1}, c); }

void ScaledCanvas::drawBitmap(const Bitmap& bmp, const Rect& dst, bool smooth) {
  device_.drawBitmap(bmp, edges(dst), smooth);
}

void ScaledCanvas::drawPixels(int x, int y, int width, int height, const uint32_t* pixels) {
  device_.drawPixels(toDevice(x, f_), toDevice(y, f_), width, height, pixels);
}

}  // namespace el
