#include "platform/win32/win32_surface.h"

#include <windows.h>

#include <cmath>
#include <vector>

#include "platform/scale.h"
#include "platform/win32/win32_canvas.h"
#include "platform/win32/win32_fonts.h"
#include "platform/win32/win32_text.h"

namespace el {

namespace {
using win32::colorRef;


POINT pt(double x, double y) { return {LONG(std::lround(x)), LONG(std::lround(y))}; }

class GdiSurface : public Surface {
 public:
  GdiSurface(int w, int h, double scale) : w_(w), h_(h), scale_(scale) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;  // top-down: row 0 first, as the surface hands them out
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    bmp_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dc_ || !bmp_) return;
    bits_ = static_cast<uint32_t*>(bits);
    oldBmp_ = SelectObject(dc_, bmp_);
    oldPen_ = SelectObject(dc_, GetStockObject(NULL_PEN));
    oldBrush_ = SelectObject(dc_, GetStockObject(DC_BRUSH));
    oldFont_ = GetCurrentObject(dc_, OBJ_FONT);
  }

  ~GdiSurface() override {
    if (dc_) {
      SelectObject(dc_, oldFont_);
      SelectObject(dc_, oldBrush_);
      SelectObject(dc_, oldPen_);
      if (oldBmp_) SelectObject(dc_, oldBmp_);
      DeleteDC(dc_);
    }
    if (bmp_) DeleteObject(bmp_);
    for (const FontEntry& f : fonts_) DeleteObject(f.handle);
  }

  bool ok() const { return bits_ != nullptr; }
  Size size() const override { return {w_, h_}; }

  void fillRect(const Rect& r, Color c) override {
    SetDCBrushColor(dc_, colorRef(c));
    RECT rc{r.left, r.top, r.left + r.width, r.top + r.height};
    FillRect(dc_, &rc, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  }

  void polygon(const std::vector<PointF>& points, Color c) override {
    std::vector<POINT> p;
    p.reserve(points.size());
    for (PointF q : points) p.push_back(pt(q.x, q.y));
    SetDCBrushColor(dc_, colorRef(c));
    Polygon(dc_, p.data(), int(p.size()));
  }

  // A quadrilateral rather than a wide pen: its ends are flat and exactly
  // where they are asked to be, whatever the pen support of the GDI.
  void line(PointF a, PointF b, int width, Color c) override {
    double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    if (len == 0) return;
    double nx = -dy / len * width / 2, ny = dx / len * width / 2;
    polygon({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}},
            c);
  }

  void circle(PointF centre, double radius, Color fill, Color rim, int rimWidth) override {
    disc(centre, radius, rim);
    if (radius > rimWidth) disc(centre, radius - rimWidth, fill);
  }

  // Text drawn `scale` times bigger is drawn at its own size and enlarged
  // here, pixel by pixel: what GDI does with a bitmap font such as
  // "MS Sans Serif", which it scales by whole multiples only. Wine spaces such
  // scaled glyphs out but draws them unscaled.
  Size textSize(const std::string& text, const Font& font, int scale) override {
    win32::WideText w = win32::wide1251(text);
    SelectObject(dc_, fontFor(font));
    SIZE s{};
    GetTextExtentPoint32W(dc_, w.c_str(), int(w.size()), &s);
    return {int(s.cx) * scale, int(s.cy) * scale};
  }

  void text(int x, int y, const std::string& text, const Font& font, int scale, Color ink,
            std::optional<Color> box) override {
    win32::WideText w = win32::wide1251(text);
    if (scale <= 1) {
      SelectObject(dc_, fontFor(font));
      SetTextColor(dc_, colorRef(ink));
      SetBkMode(dc_, box ? OPAQUE : TRANSPARENT);
      if (box) SetBkColor(dc_, colorRef(*box));
      TextOutW(dc_, x, y, w.c_str(), int(w.size()));
      return;
    }
    Size t = textSize(text, font, 1);
    if (t.width <= 0 || t.height <= 0) return;
    GdiSurface glyphs(t.width, t.height, scale_);
    if (!glyphs.ok()) return;
    const Color paper = Color::hex(0xFFFFFF);
    glyphs.fillRect({0, 0, t.width, t.height}, paper);
    glyphs.text(0, 0, text, font, 1, Color::hex(0), std::nullopt);
    std::vector<uint32_t> mask = glyphs.readPixels();
    if (box) fillRect({x, y, t.width * scale, t.height * scale}, *box);
    GdiFlush();
    COLORREF c = colorRef(ink);
    uint32_t pixel = uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
    for (int row = 0; row < t.height; ++row)
      for (int col = 0; col < t.width; ++col) {
        if (mask[size_t(row) * t.width + col] == paper.toHex()) continue;
        for (int dy = 0; dy < scale; ++dy)
          for (int dx = 0; dx < scale; ++dx) {
            int px = x + col * scale + dx, py = y + row * scale + dy;
            if (px >= 0 && px < w_ && py >= 0 && py < h_) bits_[size_t(py) * w_ + px] = pixel;
          }
      }
  }

  void readPixelsInPlace(const std::function<void(const uint32_t* pixels)>& read) const override {
    GdiFlush();
    read(bits_);
  }

  void writePixelsInPlace(const std::function<void(uint32_t* pixels)>& write) override {
    GdiFlush();
    write(bits_);
  }

 private:
  // With the null pen GDI leaves out the box's right and bottom edges, so
  // the box reaches one pixel further there.
  void disc(PointF c, double r, Color colour) {
    SetDCBrushColor(dc_, colorRef(colour));
    POINT tl = pt(c.x - r, c.y - r), br = pt(c.x + r, c.y + r);
    Ellipse(dc_, tl.x, tl.y, br.x + 1, br.y + 1);
  }

  HFONT fontFor(const Font& f) {
    for (const FontEntry& e : fonts_)
      if (e.name == f.name && e.points == f.points) return e.handle;
    // The font's height on the display; the drawing's enlargement comes after.
    HFONT font = win32::createFont(f.name, fontPixelsAt(f.points, scale_), NONANTIALIASED_QUALITY);
    fonts_.push_back({f.name, f.points, font});
    return font;
  }

  int w_, h_;
  double scale_;  // the display's, for the fonts
  HDC dc_ = nullptr;
  HBITMAP bmp_ = nullptr;
  uint32_t* bits_ = nullptr;
  HGDIOBJ oldBmp_ = nullptr, oldPen_ = nullptr, oldBrush_ = nullptr, oldFont_ = nullptr;
  // A handful of fonts: a vector is smaller than a map.
  struct FontEntry {
    std::string name;
    int points;
    HFONT handle;
  };
  std::vector<FontEntry> fonts_;
};

}  // namespace

std::unique_ptr<Surface> createWin32Surface(int width, int height, double scale) {
  auto s = std::make_unique<GdiSurface>(width, height, scale);
  if (!s->ok()) return nullptr;
  return s;
}

}  // namespace el
