// The display scale rules both toolkits use: the factor taken from what the
// system reports, logical rectangles and font heights in device pixels, the
// choice of a font where the bitmap face lacks a size, and the canvas that
// draws logical pixels at device resolution.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/look.h"
#include "platform/scale.h"
#include "platform/scaled_canvas.h"
#include "platform/toolkit.h"

using namespace el;

// Factors are clamped to the range 1 to 4. Zero, negatives, minus infinity and NaN give 1,
// anything above 4 gives 4, and values inside pass unchanged, so exact comparison holds.
TEST(Scale, AbsurdFactorsFallBackToTheNearestSensibleOne) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double given, taken;
  } cases[] = {
      {1, 1},    {1.25, 1.25}, {1.5, 1.5}, {2, 2},   {3.5, 3.5}, {4, 4},
      {0, 1},    {-1, 1},   {-2.5, 1},  {0.5, 1}, {0.99, 1},  {10, 4},
      {4.01, 4}, {inf, 4},  {-inf, 1},  {std::nan(""), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(sensibleScale(c.given), c.taken) << c.given;
}

// The resolution is divided by 96 and clamped the same way: 120 gives 1.25, 72 gives 0.75 and so
// 1, and 960 gives 10 and so 4.
TEST(Scale, TheFactorOfAScreenResolution) {
  struct Case {
    int dpi;
    double factor;
  } cases[] = {{96, 1}, {120, 1.25}, {144, 1.5}, {168, 1.75}, {192, 2},
               {0, 1},  {-96, 1},    {72, 1},    {960, 4},    {384, 4}};
  for (const Case& c : cases) EXPECT_EQ(scaleForDpi(c.dpi), c.factor) << c.dpi;
}

// Factor 1 is the identity, even for far negative positions and empty sizes.
TEST(Scale, AtFactorOneEveryRectangleStaysAsItIs) {
  for (Rect r : {Rect{0, 0, 281, 188}, Rect{165, 133, 105, 20}, Rect{45, 9, 60, 21},
                 Rect{410, 580, 50, 15}, Rect{-32000, -32000, 0, 0}})
    EXPECT_EQ(toDevice(r, 1.0), r);
}

// Width and height scale from the logical size alone, not from rounded edges, so all five buttons
// match. Rounding is half away from zero: at 1.5, 165 gives 247.5 and so 248.
TEST(Scale, ControlsKeepTheirSizeWhereverTheyStand) {
  // The four buttons of the main window are one size at every factor,
  // though their tops scale to different fractions.
  for (double f : {1.25, 1.5, 1.75, 2.0, 3.0}) {
    std::vector<Rect> buttons;
    for (int top : {39, 63, 87, 110, 133}) buttons.push_back(toDevice(Rect{165, top, 105, 20}, f));
    for (const Rect& b : buttons) {
      EXPECT_EQ(b.width, std::lround(105 * f)) << f;
      EXPECT_EQ(b.height, std::lround(20 * f)) << f;
      EXPECT_EQ(b.left, std::lround(165 * f)) << f;
    }
  }
  EXPECT_EQ(toDevice(Rect{165, 63, 105, 20}, 1.5), (Rect{248, 95, 158, 30}));
  EXPECT_EQ(toDevice(Rect{5, 40, 154, 115}, 2.0), (Rect{10, 80, 308, 230}));
  // 422 / 1.5 = 281.3, which rounds to 281.
  EXPECT_EQ(toLogical(422, 1.5), 281);
  EXPECT_EQ(toLogical(toDevice(188, 1.25), 1.25), 188);
}

// The height is points × 96f / 72, rounded: 8 pt at 1 is 10.67 and so 11, and at 4 it is 42.67 and
// so 43.
TEST(Scale, FontHeightsFollowTheSpecifiedConversionAtTheScaledResolution) {
  struct Case {
    int points;
    double factor;
    int pixels;
  } cases[] = {{8, 1, 11},  {8, 1.25, 13}, {8, 1.5, 16}, {8, 1.75, 19},
               {8, 2, 21},  {8, 3, 32},    {8, 4, 43},   {10, 1, 13}};
  for (const Case& c : cases)
    EXPECT_EQ(fontPixelsAt(c.points, c.factor), c.pixels) << c.points << " pt at " << c.factor;
}

// The named face wins if it is scalable, whatever height it reports, or if its bitmap strike
// equals the wanted height exactly. Otherwise a scalable face is used if one was found, and
// failing that the bitmap face at its nearest size.
TEST(Scale, ABitmapFaceWithoutTheHeightGivesWayToAScalableOne) {
  struct Case {
    const char* what;
    int wanted, namedHeight;
    bool namedScalable, scalableFound;
    FontPick pick;
  } cases[] = {
      {"the bitmap face has the size (8 pt at 100 %)", 11, 11, false, true, FontPick::Named},
      {"the bitmap face has the size (its 12 pt strike at 150 %)", 16, 16, false, true, FontPick::Named},
      {"a scalable named face", 21, 21, true, true, FontPick::Named},
      {"a scalable named face, whatever it reports", 21, 20, true, false, FontPick::Named},
      {"the bitmap face lacks the size (200 %)", 21, 16, false, true, FontPick::Scalable},
      {"the bitmap face would double a smaller size", 32, 32 - 1, false, true, FontPick::Scalable},
      {"no scalable face: the bitmap one at its nearest size", 21, 16, false, false, FontPick::Nearest},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pickFont(c.wanted, c.namedHeight, c.namedScalable, c.scalableFound), c.pick) << c.what;
}

namespace {

// A canvas that sets pixels as the system's one-pixel pen and fills do, so
// that drawings can be compared pixel by pixel.
class GridCanvas : public Canvas {
 public:
  GridCanvas(int w, int h) : w_(w), h_(h), px_(size_t(w) * h, 0) {}
  void fillRect(const Rect& r, Color c) override {
    for (int y = r.top; y < r.top + r.height; ++y)
      for (int x = r.left; x < r.left + r.width; ++x) put(x, y, c);
  }
  // The loop stops before plotting the end point, so a line from x 0 to 19 colours 0 through 18.
  void line(int x1, int y1, int x2, int y2, Color c) override {
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1, err = dx + dy;
    while (x1 != x2 || y1 != y2) {
      put(x1, y1, c);
      int e2 = 2 * err;
      if (e2 >= dy) err += dy, x1 += sx;
      if (e2 <= dx) err += dx, y1 += sy;
    }
  }
  void setPixel(int x, int y, Color c) override { put(x, y, c); }
  // Pictures are only recorded by their target rectangle, so tests can check where ScaledCanvas
  // sends them.
  void drawBitmap(const Bitmap&, const Rect& dst, bool) override { bitmaps.push_back(dst); }
  void drawPixels(int x, int y, int w, int h, const uint32_t*) override { blocks.push_back({x, y, w, h}); }
  Color resolve(Color c) const override { return c; }
  uint32_t at(int x, int y) const { return px_[size_t(y) * w_ + x]; }
  int width() const { return w_; }
  int height() const { return h_; }
  std::vector<Rect> bitmaps, blocks;

 private:
  // Points outside the grid are dropped. The added 0x1000000 bit keeps a drawn black apart from a
  // never-drawn 0.
  void put(int x, int y, Color c) {
    if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[size_t(y) * w_ + x] = c.toHex() | 0x1000000;
  }
  int w_, h_;
  std::vector<uint32_t> px_;
};

// Lines in all four directions and both diagonals, single pixels and
// fills, overlapping, as the lamp and the panel's bevels draw them.
void drawSample(Canvas& c) {
  // End points at x 20 or y 12 lie past the grid, but because ends are left out, these lines still
  // reach the last column and row.
  c.fillRect({0, 0, 20, 12}, Color::hex(0x008000));
  c.line(0, 0, 19, 0, Color::hex(0x808080));
  c.line(0, 0, 0, 11, Color::hex(0x808080));
  c.line(19, 0, 19, 12, Color::hex(0xFFFFFF));
  c.line(0, 11, 20, 11, Color::hex(0xFFFFFF));
  c.line(17, 9, 3, 9, Color::hex(0x0000FF));   // right to left
  c.line(5, 10, 5, 2, Color::hex(0xFF00FF));   // bottom to top
  c.line(2, 2, 9, 7, Color::hex(0xFF0000));    // a diagonal
  c.line(15, 2, 10, 8, Color::hex(0x00FFFF));  // the other one, backwards
  // This pixel is drawn over the diagonal's first pixel, so later drawing must replace earlier
  // drawing at every factor.
  c.setPixel(2, 2, Color::hex(0x00FF00));
  c.fillRect({12, 3, 4, 3}, Color::hex(0x123456));
}

}  // namespace

// Logical pixel x must fill device columns toDevice(x) up to toDevice(x + 1). At 1.5 those edges
// run 0, 2, 3, 5, so the blocks alternate two and one pixel wide and leave no gap.
TEST(ScaledCanvas, EachLogicalPixelCoversTheDeviceBlockBetweenItsRoundedEdges) {
  GridCanvas logical(20, 12);
  drawSample(logical);
  for (double f : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0}) {
    GridCanvas device(toDevice(20, f), toDevice(12, f));
    ScaledCanvas scaled(device, f);
    EXPECT_EQ(scaled.scale(), f);
    drawSample(scaled);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 20; ++x)
        for (int dy = toDevice(y, f); dy < toDevice(y + 1, f); ++dy)
          for (int dx = toDevice(x, f); dx < toDevice(x + 1, f); ++dx)
            ASSERT_EQ(device.at(dx, dy), logical.at(x, y)) << "factor " << f << ", pixel " << x << "," << y;
  }
}

// The picture's target uses its scaled edges, so its width is their difference, 202. toDevice of
// the same rectangle would give 135 × 1.5 = 202.5, rounded to 203.
TEST(ScaledCanvas, PicturesLandOnTheirScaledEdgesAndDevicePixelsStayAsGiven) {
  GridCanvas device(200, 200);
  ScaledCanvas scaled(device, 1.5);
  struct : Bitmap {
    int width() const override { return 10; }
    int height() const override { return 10; }
  } bmp;
  scaled.drawBitmap(bmp, {15, 151, 135, 119}, true);
  // Its edges: 22.5 -> 23 and 225 across, 226.5 -> 227 and 405 down.
  ASSERT_EQ(device.bitmaps.size(), 1u);
  EXPECT_EQ(device.bitmaps[0], (Rect{23, 227, 202, 178}));
  std::vector<uint32_t> picture(207 * 149);
  // The position scales, 5 to 7.5 and so 8, and 3 to 4.5 and so 5, but the block keeps its 207 by
  // 149 pixels as given.
  scaled.drawPixels(5, 3, 207, 149, picture.data());
  ASSERT_EQ(device.blocks.size(), 1u);
  EXPECT_EQ(device.blocks[0], (Rect{8, 5, 207, 149}));
}

// Under high contrast the text takes a system text role. The background stays face or field only
// if it already is one, otherwise it turns face, so green with red becomes face text on face.
TEST(Look, UnderHighContrastEveryControlTakesTheSystemsColours) {
  const Color red = Color::hex(0xFF0000), black = Color::hex(0x000000), green = Color::hex(0x008000);
  const Color face = Color::of(Role::Face), window = Color::of(Role::Field);
  struct Case {
    const char* what;
    Color background, text;
    bool highContrast;
    Color shownText, shownBackground;
  } cases[] = {
      {"a label as the program draws it", face, black, false, black, face},
      {"the port label turned red", face, red, false, red, face},
      {"a green panel", green, black, false, black, green},
      {"a label under high contrast", face, black, true, Color::of(Role::FaceText), face},
      {"the red port label under high contrast", face, red, true, Color::of(Role::FaceText), face},
      {"the port box's field under high contrast", window, black, true, Color::of(Role::FieldText), window},
      {"a colour of the program's own under high contrast", green, red, true, Color::of(Role::FaceText), face},
  };
  for (const Case& c : cases) {
    ShownColours shown = shownColours(c.background, c.text, c.highContrast);
    EXPECT_EQ(shown.text, c.shownText) << c.what;
    EXPECT_EQ(shown.background, c.shownBackground) << c.what;
  }
}
