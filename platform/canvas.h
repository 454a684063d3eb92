// Drawing surface handed to custom-painted elements (lamp, panel, gauge,
// picture). Coordinates are in the element's own logical pixels; on a scaled
// display the canvas draws each at device resolution (platform/scale.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace el {

class Bitmap;

class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void fillRect(const Rect& r, Color c) = 0;
  // A one-pixel line from (x1, y1) up to but not including (x2, y2).
  virtual void line(int x1, int y1, int x2, int y2, Color c) = 0;
  virtual void setPixel(int x, int y, Color c) = 0;
  // Stretches the whole bitmap into dst; smooth asks for halftone scaling.
  virtual void drawBitmap(const Bitmap& bmp, const Rect& dst, bool smooth) = 0;
  // Copies a block of 0x00RRGGBB pixels, row by row from the top, one to
  // one onto device pixels: (x, y) is logical, width and height count device
  // pixels (a picture drawn for scale()).
  virtual void drawPixels(int x, int y, int width, int height, const uint32_t* pixels) = 0;
  virtual Color resolve(Color c) const = 0;
  // Device pixels per logical pixel.
  virtual double scale() const { return 1; }
};

}  // namespace el
