// GDI drawing for custom-painted elements: a Canvas on a device context, and
// the bitmap resources it can draw.
#pragma once
#include <windows.h>

#include "platform/canvas.h"
#include "platform/toolkit.h"

namespace win32 {

// Owns its handle and deletes it on destruction, so copying is forbidden to avoid a double delete.
// Width and height stay 0 for a null handle or a failed GetObjectW, and drawBitmap then skips the
// bitmap. The height is taken as positive, so a top-down bitmap still reports its size.
class GdiBitmap : public el::Bitmap {
 public:
  explicit GdiBitmap(HBITMAP handle);
  ~GdiBitmap() override;
  GdiBitmap(const GdiBitmap&) = delete;
  GdiBitmap& operator=(const GdiBitmap&) = delete;
  int width() const override { return width_; }
  int height() const override { return height_; }
  HBITMAP handle() const { return handle_; }
  void* nativeHandle() const override { return handle_; }

 private:
  HBITMAP handle_;
  int width_ = 0, height_ = 0;
};

// The system colour (COLOR_*) of a role.
inline int sysColorIndex(el::Role role) {
  // Face and any role not listed here map to COLOR_BTNFACE.
  switch (role) {
    case el::Role::FaceText: return COLOR_BTNTEXT;
    case el::Role::Field: return COLOR_WINDOW;
    case el::Role::FieldText: return COLOR_WINDOWTEXT;
    case el::Role::Shadow: return COLOR_BTNSHADOW;
    case el::Role::Highlight: return COLOR_BTNHIGHLIGHT;
    case el::Role::Frame: return COLOR_WINDOWFRAME;
    default: return COLOR_BTNFACE;
  }
}
// A role reads GetSysColor at each call, so it follows the system's current colours.
inline COLORREF colorRef(el::Color c) {
  return c.isRole() ? GetSysColor(sysColorIndex(c.role)) : RGB(c.r, c.g, c.b);
}

// Draws on a device context it neither creates nor releases: the caller keeps the DC valid while
// the canvas is used.
class GdiCanvas : public el::Canvas {
 public:
  explicit GdiCanvas(HDC dc) : dc_(dc) {}
  void fillRect(const el::Rect& r, el::Color c) override;
  void line(int x1, int y1, int x2, int y2, el::Color c) override;
  void setPixel(int x, int y, el::Color c) override;
  void drawBitmap(const el::Bitmap& bmp, const el::Rect& dst, bool smooth) override;
  void drawPixels(int x, int y, int width, int height, const uint32_t* pixels) override;
  el::Color resolve(el::Color c) const override;

 private:
  HDC dc_;
};

}  // namespace win32
