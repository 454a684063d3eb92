// A Canvas in logical pixels over a canvas of device pixels, for a display
// whose scale factor is not 1. Each logical edge lands on the device pixel
// nearest to it, so shapes that touch in logical pixels touch on the device,
// and a one-pixel line is as wide as the factor makes it, drawn at device
// resolution rather than enlarged from a small picture.
#pragma once
#include "platform/canvas.h"

namespace el {

class ScaledCanvas : public Canvas {
 public:
  ScaledCanvas(Canvas& device, double factor) : device_(device), f_(factor) {}
  void fillRect(const Rect& r, Color c) override;
  void line(int x1, int y1, int x2, int y2, Color c) override;
  void setPixel(int x, int y, Color c) override;
  void drawBitmap(const Bitmap& bmp, const Rect& dst, bool smooth) override;
  void drawPixels(int x, int y, int width, int height, const uint32_t* pixels) override;
  Color resolve(Color c) const override { return device_.resolve(c); }
  double scale() const override { return f_; }

 private:
  Rect edges(const Rect& r) const;

  Canvas& device_;
  double f_;
};

}  // namespace el
