// Drawing for custom-painted elements on Cairo image surfaces: a Canvas that
// sets pixels the way the Windows GDI does (one-pixel lines without their end
// point, plain fills), the bitmaps it draws, and the colours of the roles.
#pragma once
#include <cairo.h>

#include <memory>
#include <string>

#include "platform/canvas.h"
#include "platform/linux/linux_dib.h"
#include "platform/toolkit.h"

namespace lnx {

// The colours of the program's roles, matched to the toolkit's look (the
// face is the theme's background).
el::Color systemColor(el::Role role);
inline el::Color resolveColor(el::Color c) { return c.isRole() ? systemColor(c.role) : c; }

class CairoBitmap : public el::Bitmap {
 public:
  explicit CairoBitmap(const Picture& picture);
  ~CairoBitmap() override;
  CairoBitmap(const CairoBitmap&) = delete;
  CairoBitmap& operator=(const CairoBitmap&) = delete;
  int width() const override { return width_; }
  int height() const override { return height_; }
  void* nativeHandle() const override { return surface_; }

 private:
  cairo_surface_t* surface_ = nullptr;  // ARGB32, premultiplied
  int width_ = 0, height_ = 0;
};

// A Canvas on an RGB24 image surface the caller owns.
class PixelCanvas : public el::Canvas {
 public:
  explicit PixelCanvas(cairo_surface_t* image);
  void fillRect(const el::Rect& r, el::Color c) override;
  void line(int x1, int y1, int x2, int y2, el::Color c) override;
  void setPixel(int x, int y, el::Color c) override;
  void drawBitmap(const el::Bitmap& bmp, const el::Rect& dst, bool smooth) override;
  void drawPixels(int x, int y, int width, int height, const uint32_t* pixels) override;
  el::Color resolve(el::Color c) const override { return resolveColor(c); }

 private:
  void put(int x, int y, uint32_t rgb);

  cairo_surface_t* image_;
  uint32_t* data_;
  int width_, height_, stride_;  // stride in pixels
};

}  // namespace lnx
