/*
 * Turns the program's colours and decoded pictures into pixels on Cairo image surfaces.
 * systemColor gives each role a fixed colour. CairoBitmap copies a Picture into a premultiplied
 * ARGB32 surface. PixelCanvas writes straight into a surface's memory and leaves scaled bitmap
 * copies to Cairo. Direct writes and Cairo drawing share one surface, so memory is flushed before
 * direct access and marked dirty before Cairo draws again.
 */
#include "platform/linux/linux_canvas.h"

#include <algorithm>

namespace lnx {

// The colours are fixed values, not read from the running theme; any role not listed here comes
// out black.
el::Color systemColor(el::Role role) {
  switch (role) {
    case el::Role::Field: return el::Color::hex(0xFFFFFF);
    case el::Role::Frame: return el::Color::hex(0x646464);
    case el::Role::Face: return el::Color::hex(0xF6F5F4);  // the theme's window background
    case el::Role::Shadow: return el::Color::hex(0xA0A0A0);
    case el::Role::Highlight: return el::Color::hex(0xFFFFFF);
    default: return el::Color::hex(0x000000);
  }
}

namespace {
// Role colours are resolved first, so what reaches the surface is always a concrete colour value,
// written as it is.
uint32_t rgbOf(el::Color c) { return resolveColor(c).toHex(); }
}  // namespace

CairoBitmap::CairoBitmap(const Picture& p) : width_(p.width), height_(p.height) {
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
  // On failure Cairo still hands back an error surface; zero sides make drawBitmap skip this
  // bitmap, and the destructor still releases the surface.
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    width_ = height_ = 0;
    return;
  }
  // Pending Cairo work must reach memory before the pixels are written by hand.
  cairo_surface_flush(surface_);
  auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface_));
  // Cairo's stride is in bytes and may pad rows; dividing by 4 turns it into pixels of the 32-bit
  // format.
  int stride = cairo_image_surface_get_stride(surface_) / 4;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      uint32_t v = p.pixels[size_t(y) * width_ + x], a = v >> 24;
      // Cairo keeps colours multiplied by their alpha.
      uint32_t r = (v >> 16 & 0xFF) * a / 255, g = (v >> 8 & 0xFF) * a / 255, b = (v & 0xFF) * a / 255;
      data[size_t(y) * stride + x] = a << 24 | r << 16 | g << 8 | b;
    }
  // Tells Cairo the memory changed behind its back, so it drops any cached copy of the old pixels.
  cairo_surface_mark_dirty(surface_);
}

CairoBitmap::~CairoBitmap() {
  if (surface_) cairo_surface_destroy(surface_);
}

// Caches the surface's memory, sides and stride; the surface must be an image surface that
// outlives the canvas.
PixelCanvas::PixelCanvas(cairo_surface_t* image)
    : image_(image),
      data_(reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(image))),
      width_(cairo_image_surface_get_width(image)),
      height_(cairo_image_surface_get_height(image)),
      stride_(cairo_image_surface_get_stride(image) / 4) {
  cairo_surface_flush(image_);
}

void PixelCanvas::put(int x, int y, uint32_t rgb) {
  // Points off the surface are dropped silently, which clips lines and pixel blocks.
  if (x >= 0 && y >= 0 && x < width_ && y < height_) data_[size_t(y) * stride_ + x] = rgb;
}

void PixelCanvas::fillRect(const el::Rect& r, el::Color c) {
  uint32_t v = rgbOf(c);
  // The rectangle is cut to the surface: left -3, width 10 on a 100-pixel-wide surface fills
  // columns 0 to 6.
  int x0 = std::max(r.left, 0), y0 = std::max(r.top, 0);
  int x1 = std::min(r.left + r.width, width_), y1 = std::min(r.top + r.height, height_);
  for (int y = y0; y < y1; ++y) std::fill(data_ + size_t(y) * stride_ + x0, data_ + size_t(y) * stride_ + x1, v);
}

// Bresenham's line, as the GDI draws a one-pixel pen: the last point is left out.
void PixelCanvas::line(int x1, int y1, int x2, int y2, el::Color c) {
  uint32_t v = rgbOf(c);
  el::forEachLinePoint(x1, y1, x2, y2, [&](int x, int y) { put(x, y, v); });
}

void PixelCanvas::setPixel(int x, int y, el::Color c) { put(x, y, rgbOf(c)); }

void PixelCanvas::drawBitmap(const el::Bitmap& bmp, const el::Rect& dst, bool smooth) {
  auto* src = static_cast<cairo_surface_t*>(bmp.nativeHandle());
  if (!src || bmp.width() == 0 || bmp.height() == 0 || dst.width <= 0 || dst.height <= 0) return;
  // Hand-written pixels since the last flush must be reread by Cairo before it composites over
  // them.
  cairo_surface_mark_dirty(image_);
  cairo_t* cr = cairo_create(image_);
  cairo_rectangle(cr, dst.left, dst.top, dst.width, dst.height);
  // The clip keeps the padded edges of the source from painting outside the destination rectangle.
  cairo_clip(cr);
  cairo_translate(cr, dst.left, dst.top);
  // A 16x16 bitmap drawn into a 32x24 rectangle is scaled by 2 across and 1.5 down.
  cairo_scale(cr, double(dst.width) / bmp.width(), double(dst.height) / bmp.height());
  cairo_set_source_surface(cr, src, 0, 0);
  // Smooth scaling averages the pixels a reduction folds together, as the
  // GDI's halftone mode does; the other copies the nearest one.
  cairo_pattern_set_filter(cairo_get_source(cr), smooth ? CAIRO_FILTER_BEST : CAIRO_FILTER_NEAREST);
  // Padding repeats the edge pixels, so filtering near the border does not blend in transparent
  // black from outside the bitmap.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_destroy(cr);
  // Cairo's result must be in memory before the next direct write through data_.
  cairo_surface_flush(image_);
}

void PixelCanvas::drawPixels(int x, int y, int width, int height, const uint32_t* pixels) {
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) put(x + col, y + row, pixels[size_t(row) * width + col] & 0xFFFFFF);
}

}  // namespace lnx
