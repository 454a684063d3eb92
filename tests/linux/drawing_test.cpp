// Drawing on Linux: the paint boxes' Canvas sets the pixels the GDI would
// (one-pixel lines without their last point, clipped fills, smooth or
// nearest scaling), and the gauge's Surface fills shapes without smoothing,
// so that its own reduction is the only smoothing, as on Windows.
#include <gtest/gtest.h>

#include <cairo.h>

#include <set>
#include <utility>

#include "platform/linux/linux_canvas.h"
#include "platform/linux/linux_surface.h"

namespace {

using el::Color;

// inked() counts every pixel that is not kWhite, so kWhite must never be used as ink.
constexpr uint32_t kWhite = 0xFFFFFF, kInk = 0x123456;

// Owns an RGB24 cairo image, filled white at construction, and reads pixels back from it.
class Image {
 public:
  Image(int w, int h) : s_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h)), w_(w), h_(h) {
    // Starting white means inked() reports only what the test itself drew.
    lnx::PixelCanvas(s_).fillRect({0, 0, w, h}, Color::hex(kWhite));
  }
  ~Image() { cairo_surface_destroy(s_); }
  cairo_surface_t* surface() { return s_; }
  uint32_t at(int x, int y) {
    auto* d = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s_));
    // The stride is in bytes and may exceed the width times 4, so it is divided by 4 to get a
    // row's length in words. The mask drops the top byte, which RGB24 leaves unused.
    return d[size_t(y) * (cairo_image_surface_get_stride(s_) / 4) + x] & 0xFFFFFF;
  }
  // Returns a set, so a line's pixels compare without regard to the order they were drawn in.
  std::set<std::pair<int, int>> inked() {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x)
        if (at(x, y) != kWhite) out.insert({x, y});
    return out;
  }

 private:
  cairo_surface_t* s_;
  int w_, h_;
};

TEST(PixelCanvas, LinesLeaveOutTheirLastPointAsTheGdiDoes) {
  struct Case {
    int x1, y1, x2, y2;
    std::set<std::pair<int, int>> pixels;
  };
  // For example, 0,0 to 6,2 expects six pixels with x from 0 to 5, and the end point (6,2) is left
  // out. A line from 3,3 to 3,3 inks nothing at all.
  for (const Case& c : {Case{1, 1, 4, 1, {{1, 1}, {2, 1}, {3, 1}}}, Case{2, 4, 2, 1, {{2, 4}, {2, 3}, {2, 2}}},
                        Case{0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}}, Case{0, 0, 6, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}}},
                        Case{3, 3, 3, 3, {}}}) {
    Image img(6, 6);
    lnx::PixelCanvas(img.surface()).line(c.x1, c.y1, c.x2, c.y2, Color::hex(kInk));
    EXPECT_EQ(img.inked(), c.pixels) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
  }
}

TEST(PixelCanvas, FillsClipToTheImageAndSystemColoursResolve) {
  Image img(4, 3);
  lnx::PixelCanvas canvas(img.surface());
  // The rectangle spans x from -5 to 1 and y from 2 to 10. Clipped to 4 by 3, it leaves only (0,2)
  // and (1,2).
  canvas.fillRect({-5, 2, 7, 9}, Color::hex(kInk));
  EXPECT_EQ(img.inked(), (std::set<std::pair<int, int>>{{0, 2}, {1, 2}}));
  canvas.setPixel(3, 0, Color::of(el::Role::Face));
  canvas.setPixel(4, 0, Color::hex(kInk));  // outside: nothing
  EXPECT_EQ(img.at(3, 0), lnx::systemColor(el::Role::Face).toHex());
  EXPECT_EQ(canvas.resolve(Color::of(el::Role::Field)), Color::hex(0xFFFFFF));
}

TEST(PixelCanvas, SmoothScalingAveragesWhatNearestPicks) {
  // A 2 x 2 chequer of black and white reduced to one pixel.
  lnx::Picture p;
  p.width = p.height = 2;
  // Pixels are ARGB with full alpha, and the diagonal is black.
  p.pixels = {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000};
  lnx::CairoBitmap bmp(p);
  Image smooth(1, 1), nearest(1, 1);
  lnx::PixelCanvas(smooth.surface()).drawBitmap(bmp, {0, 0, 1, 1}, true);
  lnx::PixelCanvas(nearest.surface()).drawBitmap(bmp, {0, 0, 1, 1}, false);
  // The low byte is blue. Two black and two white pixels averaged land near the middle, inside
  // 0x60 to 0xA0.
  uint32_t grey = smooth.at(0, 0) & 0xFF;
  EXPECT_GT(grey, 0x60u);
  EXPECT_LT(grey, 0xA0u);
  EXPECT_TRUE(nearest.at(0, 0) == 0 || nearest.at(0, 0) == kWhite) << std::hex << nearest.at(0, 0);
}

TEST(PixelCanvas, PixelBlocksAndBitmapsLandWhereTheyAreAsked) {
  Image img(5, 5);
  lnx::PixelCanvas canvas(img.surface());
  const uint32_t block[] = {0x010203, 0x040506};
  // A 2 by 1 block at (3,4) covers (3,4) and (4,4), and the second takes 0x040506.
  canvas.drawPixels(3, 4, 2, 1, block);
  lnx::Picture p;
  p.width = p.height = 1;
  p.pixels = {0xFF0000FF};
  lnx::CairoBitmap bmp(p);
  // A single source pixel stretched to 2 by 2 keeps its exact colour even when smoothed, because
  // there is nothing to blend with.
  canvas.drawBitmap(bmp, {0, 0, 2, 2}, true);
  EXPECT_EQ(img.inked(), (std::set<std::pair<int, int>>{{3, 4}, {4, 4}, {0, 0}, {1, 0}, {0, 1}, {1, 1}}));
  EXPECT_EQ(img.at(4, 4), 0x040506u);
  EXPECT_EQ(img.at(1, 1), 0x0000FFu);
}

// ---------------------------------------------------------------- surface

std::unique_ptr<el::Surface> blank(int w, int h) {
  // A white-filled cairo surface, so tests can compare against kWhite.
  auto s = lnx::createCairoSurface(w, h);
  s->fillRect({0, 0, w, h}, Color::hex(kWhite));
  return s;
}

// readPixels is row-major, with w pixels per row.
uint32_t pixel(const std::vector<uint32_t>& px, int w, int x, int y) { return px[size_t(y) * w + x]; }

TEST(CairoSurface, ShapesAreFilledWithoutSmoothing) {
  auto s = blank(40, 40);
  s->polygon({{2, 2}, {20, 2}, {2, 20}}, Color::hex(kInk));
  s->line({5, 30}, {35, 30}, 4, Color::hex(0xFF0000));
  s->circle({30, 10}, 6, Color::hex(0x00FF00), Color::hex(0x0000FF), 2);
  auto px = s->readPixels();
  std::set<uint32_t> colours(px.begin(), px.end());
  // Any antialiased edge would add a blended colour to the set.
  EXPECT_EQ(colours, (std::set<uint32_t>{kWhite, kInk, 0xFF0000, 0x00FF00, 0x0000FF})) << "no blended edge pixels";
  EXPECT_EQ(pixel(px, 40, 5, 5), kInk);
  // The hypotenuse runs from (20,2) to (2,20), which is x + y = 22. At (18,18) the sum is 36, so
  // the point lies outside the triangle.
  EXPECT_EQ(pixel(px, 40, 18, 18), kWhite);
  // Four pixels wide about y = 30, flat ends at x = 5 and 35.
  for (int y = 28; y < 32; ++y) EXPECT_EQ(pixel(px, 40, 20, y), 0xFF0000u) << y;
  EXPECT_EQ(pixel(px, 40, 20, 27), kWhite);
  EXPECT_EQ(pixel(px, 40, 20, 32), kWhite);
  EXPECT_EQ(pixel(px, 40, 4, 30), kWhite);
  EXPECT_EQ(pixel(px, 40, 36, 30), kWhite);
  // The rim lies inside the radius, the fill inside the rim.
  EXPECT_EQ(pixel(px, 40, 30, 10), 0x00FF00u);
  // With centre (30,10), y = 5 is 5 away, inside the rim band from 4 to 6. y = 2 is 8 away,
  // outside the circle.
  EXPECT_EQ(pixel(px, 40, 30, 5), 0x0000FFu);
  EXPECT_EQ(pixel(px, 40, 30, 2), kWhite);
}

TEST(CairoSurface, TextInksInsideItsMeasuredCellAndScales) {
  auto s = blank(200, 80);
  el::Font font;
  el::Size one = s->textSize("RX", font, 1), four = s->textSize("RX", font, 4);
  EXPECT_GT(one.width, 5);
  // Scale 4 gives about four times the unscaled size, within one unscaled width or height.
  EXPECT_NEAR(four.width, 4 * one.width, one.width);
  EXPECT_NEAR(four.height, 4 * one.height, one.height);
  // The yellow box fills the measured cell, so every pixel inside it must be either ink or box.
  s->text(10, 20, "\xCF\xEE\xF0\xF2", font, 4, Color::hex(kInk), Color::hex(0xFFFF00));  // "Порт"
  el::Size cell = s->textSize("\xCF\xEE\xF0\xF2", font, 4);
  auto px = s->readPixels();
  int ink = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 200; ++x) {
      uint32_t v = pixel(px, 200, x, y);
      bool inside = x >= 10 && x < 10 + cell.width && y >= 20 && y < 20 + cell.height;
      // Neither the text nor its box may spill past the size that textSize measured.
      if (!inside) ASSERT_EQ(v, kWhite) << x << "," << y;
      if (v == kInk) ++ink;
      if (inside) ASSERT_TRUE(v == kInk || v == 0xFFFF00) << "no smoothed text edges";
    }
  // More than 100 ink pixels shows that glyphs were actually drawn, not just the box.
  EXPECT_GT(ink, 100);
}

TEST(CairoSurface, PixelsWrittenComeBackAsWritten) {
  auto s = blank(3, 2);
  std::vector<uint32_t> px{1, 2, 3, 0x0A0B0C, 0xFFFFFF, 0};
  s->writePixels(px);
  EXPECT_EQ(s->readPixels(), px);
  s->writePixels({1, 2});  // not a whole picture: ignored
  EXPECT_EQ(s->readPixels(), px);
}

}  // namespace
