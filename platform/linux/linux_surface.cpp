/*
 * Draws off-screen onto a Cairo RGB24 image the way the GDI draws: no antialiasing, even-odd
 * filling, polygon corners on whole pixels and ellipses fitted to whole-pixel boxes. Lines are
 * drawn as polygons and circles as discs. Text uses one Pango layout that setText refills before
 * each measurement or drawing. The pixels are handed out in place, and createCairoSurface returns
 * a surface only when its drawing context was made.
 */
#include "platform/linux/linux_surface.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>

#include "platform/linux/linux_canvas.h"
#include "platform/linux/linux_fonts.h"
#include "platform/text1251.h"

namespace lnx {

namespace {

void setColour(cairo_t* cr, el::Color c) {
  el::Color v = resolveColor(c);
  cairo_set_source_rgb(cr, v.r / 255.0, v.g / 255.0, v.b / 255.0);
}

class CairoSurface : public el::Surface {
 public:
  CairoSurface(int w, int h, double scale) : w_(w), h_(h), scale_(scale) {
    image_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    // An image whose rows are not packed four bytes a pixel leaves cr_ null, so ok() is false; the
    // in-place pixel access depends on that packing.
    if (cairo_surface_status(image_) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_stride(image_) != w * 4)
      return;
    cr_ = cairo_create(image_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);  // the GDI's alternate filling
    layout_ = pango_cairo_create_layout(cr_);
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_FULL);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout_), fo);
    cairo_font_options_destroy(fo);
  }

  ~CairoSurface() override {
    if (layout_) g_object_unref(layout_);
    if (cr_) cairo_destroy(cr_);
    if (image_) cairo_surface_destroy(image_);
  }

  bool ok() const { return cr_ != nullptr; }
  el::Size size() const override { return {w_, h_}; }

  void fillRect(const el::Rect& r, el::Color c) override {
    setColour(cr_, c);
    cairo_rectangle(cr_, r.left, r.top, r.width, r.height);
    cairo_fill(cr_);
  }

  void polygon(const std::vector<el::PointF>& points, el::Color c) override {
    // An empty point list draws nothing.
    if (points.empty()) return;
    setColour(cr_, c);
    // Corners on whole pixels, as the GDI takes them.
    cairo_move_to(cr_, std::lround(points[0].x), std::lround(points[0].y));
    for (size_t i = 1; i < points.size(); ++i)
      cairo_line_to(cr_, std::lround(points[i].x), std::lround(points[i].y));
    cairo_close_path(cr_);
    cairo_fill(cr_);
  }

  // A quadrilateral, so that both ends are flat and exactly at the points.
  void line(el::PointF a, el::PointF b, int width, el::Color c) override {
    double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    if (len == 0) return;
    // This is the half-width normal. For a=(0,0), b=(10,0) and width 2 it gives nx=0 and ny=1, so
    // the corners are (0,1), (10,1), (10,-1) and (0,-1).
    double nx = -dy / len * width / 2, ny = dx / len * width / 2;
    polygon({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}, c);
  }

  void circle(el::PointF centre, double radius, el::Color fill, el::Color rim, int rimWidth) override {
    disc(centre, radius, rim);
    // The rim disc is painted first and the fill disc over it. When the radius is no larger than
    // rimWidth, the whole circle takes the rim colour.
    if (radius > rimWidth) disc(centre, radius - rimWidth, fill);
  }

  el::Size textSize(const std::string& text, const el::Font& font, int scale) override {
    setText(text, font, scale);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout_, &w, &h);
    return {w, h};
  }

  void text(int x, int y, const std::string& text, const el::Font& font, int scale, el::Color ink,
            std::optional<el::Color> box) override {
    // textSize also loads the font and text into layout_, so the layout shown below is the one
    // just measured.
    el::Size s = textSize(text, font, scale);
    if (box) fillRect({x, y, s.width, s.height}, *box);
    setColour(cr_, ink);
    cairo_move_to(cr_, x, y);  // the top of the text's cell
    pango_cairo_show_layout(cr_, layout_);
  }

  // An RGB24 image's rows are exactly its width apart (its stride is four
  // bytes a pixel, already aligned), so its data is the picture as it is.
  void readPixelsInPlace(const std::function<void(const uint32_t* pixels)>& read) const override {
    cairo_surface_flush(image_);
    read(reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(image_)));
  }

  void writePixelsInPlace(const std::function<void(uint32_t* pixels)>& write) override {
    cairo_surface_flush(image_);
    write(reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(image_)));
    // This tells Cairo the pixels changed outside it before anything else is drawn on the image.
    cairo_surface_mark_dirty(image_);
  }

 private:
  // The ellipse the GDI fits into the pixels from round(c - r) to round(c + r)
  // inclusive.
  void disc(el::PointF c, double r, el::Color colour) {
    double left = std::lround(c.x - r), top = std::lround(c.y - r);
    // For c.x=5 and r=2, left is 3 and right is round(7)+1 = 8. The ellipse spans pixels 3 to 7,
    // centred at 5.5 with a half-width of 2.5.
    double right = std::lround(c.x + r) + 1, bottom = std::lround(c.y + r) + 1;
    setColour(cr_, colour);
    cairo_save(cr_);
    cairo_translate(cr_, (left + right) / 2, (top + bottom) / 2);
    cairo_scale(cr_, (right - left) / 2, (bottom - top) / 2);
    cairo_new_sub_path(cr_);
    // A unit circle under the translate and scale above becomes the fitted ellipse.
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    // The path is already in device coordinates, so restoring the matrix before the fill keeps the
    // ellipse as built.
    cairo_restore(cr_);
    cairo_fill(cr_);
  }

  void setText(const std::string& text, const el::Font& font, int scale) {
    PangoFontDescription* d = fontDescription(font, scale_, scale);
    pango_layout_set_font_description(layout_, d);
    pango_font_description_free(d);
    // The program's texts are Windows-1251 bytes; Pango takes UTF-8.
    std::string u = el::utf8From1251(text);
    pango_layout_set_text(layout_, u.data(), int(u.size()));
  }

  int w_, h_;
  // This factor goes to fontDescription together with each call's own scale.
  double scale_;  // the display's, for the fonts
  cairo_surface_t* image_ = nullptr;
  cairo_t* cr_ = nullptr;
  PangoLayout* layout_ = nullptr;
};

}  // namespace

std::unique_ptr<el::Surface> createCairoSurface(int width, int height, double scale) {
  auto s = std::make_unique<CairoSurface>(width, height, scale);
  // An image Cairo could not make, or one with padded rows, gives nullptr.
  if (!s->ok()) return nullptr;
  return s;
}

}  // namespace lnx
