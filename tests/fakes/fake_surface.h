// A recording drawing surface: every call is logged in order with its
// arguments, so tests can check what is drawn where and in which order.
// Filled rectangles are also painted into its pixels (the rest is only
// logged), and pixels written come back as written.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace fake {

using el::Color;
using el::Font;
using el::PointF;
using el::Rect;
using el::Size;
using el::Surface;

struct SurfaceOp {
  std::string op;  // "fill", "polygon", "line", "circle", "text", "read", "write"
  Color color;     // fill colour, or ink for text
  Rect rect;       // fill: the area; text: x, y and the measured size
  std::vector<PointF> points;  // polygon: its corners; line: from, to; circle: centre
  int width = 0;               // line width, rim width
  double radius = 0;
  Color rim;
  std::string text;
  std::optional<Color> box;
};

class FakeSurface : public Surface {
 public:
  FakeSurface(int w, int h) : size_{w, h}, pixels_(size_t(w) * h, 0) {}
  ~FakeSurface() override {
    if (onDestroy) onDestroy();
  }

  Size size() const override { return size_; }
  void fillRect(const Rect& r, Color c) override;
  void polygon(const std::vector<PointF>& points, Color c) override {
    ops.push_back({"polygon", c, {}, points});
  }
  void line(PointF from, PointF to, int width, Color c) override {
    ops.push_back({"line", c, {}, {from, to}, width});
  }
  void circle(PointF centre, double radius, Color fill, Color rim, int rimWidth) override {
    ops.push_back({"circle", fill, {}, {centre}, rimWidth, radius, rim});
  }
  // A fixed cell per character, enough to check centring.
  Size textSize(const std::string& t, const Font&, int scale) override {
    return {int(t.size()) * 6 * scale, 13 * scale};
  }
  void text(int x, int y, const std::string& t, const Font& f, int scale, Color ink,
            std::optional<Color> box) override;
  void readPixelsInPlace(const std::function<void(const uint32_t* pixels)>& read) const override;
  void writePixelsInPlace(const std::function<void(uint32_t* pixels)>& write) override;

  mutable std::vector<SurfaceOp> ops;  // reads are logged too
  double displayScale = 1;             // the factor its text is for
  std::function<void()> onDestroy;

 private:
  Size size_;
  std::vector<uint32_t> pixels_;
};

}  // namespace fake
