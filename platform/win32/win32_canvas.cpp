// GDI drawing. The stock DC pen and brush take any colour without creating
// and deleting GDI objects for every stroke.
#include "platform/win32/win32_canvas.h"

namespace win32 {

GdiBitmap::GdiBitmap(HBITMAP handle) : handle_(handle) {
  BITMAP info{};
  if (handle_ && GetObjectW(handle_, sizeof info, &info)) {
    width_ = info.bmWidth;
    height_ = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  }
}

GdiBitmap::~GdiBitmap() {
  if (handle_) DeleteObject(handle_);
}

void GdiCanvas::fillRect(const el::Rect& r, el::Color c) {
  RECT rc{r.left, r.top, r.left + r.width, r.top + r.height};
  SetDCBrushColor(dc_, colorRef(c));
  FillRect(dc_, &rc, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void GdiCanvas::line(int x1, int y1, int x2, int y2, el::Color c) {
  HGDIOBJ old = SelectObject(dc_, GetStockObject(DC_PEN));
  SetDCPenColor(dc_, colorRef(c));
  MoveToEx(dc_, x1, y1, nullptr);
  LineTo(dc_, x2, y2);  // stops short of (x2, y2), as the interface says
  SelectObject(dc_, old);
}

void GdiCanvas::setPixel(int x, int y, el::Color c) { SetPixelV(dc_, x, y, colorRef(c)); }

void GdiCanvas::drawBitmap(const el::Bitmap& bmp, const el::Rect& dst, bool smooth) {
  auto handle = static_cast<HBITMAP>(bmp.nativeHandle());
  if (!handle || bmp.width() == 0 || bmp.height() == 0) return;
  HDC src = CreateCompatibleDC(dc_);
  HGDIOBJ old = SelectObject(src, handle);
  int oldMode = SetStretchBltMode(dc_, smooth ? HALFTONE : COLORONCOLOR);
  POINT oldOrg;
  // HALFTONE needs the brush origin reset after the mode is set.
  SetBrushOrgEx(dc_, 0, 0, &oldOrg);
  StretchBlt(dc_, dst.left, dst.top, dst.width, dst.height, src, 0, 0, bmp.width(),
             bmp.height(), SRCCOPY);
  SetStretchBltMode(dc_, oldMode);
  SetBrushOrgEx(dc_, oldOrg.x, oldOrg.y, nullptr);
  SelectObject(src, old);
  DeleteDC(src);
}

void GdiCanvas::drawPixels(int x, int y, int width, int height, const uint32_t* pixels) {
  if (width <= 0 || height <= 0) return;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;  // top row first
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;  // 0x00RRGGBB is the DIB's B, G, R, 0 byte order
  bi.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc_, x, y, DWORD(width), DWORD(height), 0, 0, 0, UINT(height), pixels, &bi,
                    DIB_RGB_COLORS);
}

el::Color GdiCanvas::resolve(el::Color c) const {
  if (!c.isRole()) return c;
  COLORREF v = colorRef(c);
  return el::Color::rgb(GetRValue(v), GetGValue(v), GetBValue(v));
}

}  // namespace win32
