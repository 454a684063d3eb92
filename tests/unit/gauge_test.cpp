// The gauge panel: dial geometry, bevel colours, the gauge's setting checks,
// the 4 x 4 reduction, what the gauge draws and when, and the child schema.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_schema.h"
#include "elements/Panel.h"
#include "gauge/AnalogGauge.h"
#include "gauge/dial_geometry.h"
#include "gauge/gauge_panel_schema.h"
#include "gauge/reduce.h"
#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_serial.h"
#include "tests/fakes/schema_rig.h"

using namespace el;
using fake::FakeSurface;
using fake::SurfaceOp;

namespace {

// Used only to convert atan2's radians to degrees in angleOf.
constexpr double kPi = 3.14159265358979323846;

// Scoped guard that switches events on for the enclosing block and off again when it ends.
struct EventsOn {
  EventsOn() { setEventsOn(true); }
  ~EventsOn() { setEventsOn(false); }
};

// The gauge panel's dial, as the schema sets it up.
el::DialGeometry panelDial(int scale) {
  // 138 by 99 is the gauge's size in the panel, and 3 is the margin. 100 and 5 match the gauge
  // scale's sweep and maximum.
  return el::dialGeometry(138, 99, 3, 100, 5, 4).scaled(scale);
}

// Angle of p seen from the pivot, in degrees above the left horizontal.
double angleOf(const el::DialGeometry& g, PointF p) {
  // Screen y grows downward, so the pivot-minus-point order gives 0 for a point level with the
  // pivot on its left, 90 straight above it, and 180 on its right.
  return std::atan2(g.pivot.y - p.y, g.pivot.x - p.x) * 180 / kPi;
}
double radiusOf(const el::DialGeometry& g, PointF p) {
  return std::hypot(p.x - g.pivot.x, p.y - g.pivot.y);
}

}  // namespace

// ---------------------------------------------------------------- geometry

TEST(DialGeometry, RadiusAndPivotAreWholeInTheFourTimesDrawing) {
  // The four-times drawing is the one-times dial scaled by 4: 86.25 becomes 345 and the pivot (69,
  // 92.5) becomes (276, 370). All three are whole numbers there.
  auto g1 = panelDial(1), g4 = panelDial(4);
  EXPECT_DOUBLE_EQ(g1.radius, 86.25);
  EXPECT_DOUBLE_EQ(g1.pivot.x, 69);
  EXPECT_DOUBLE_EQ(g1.pivot.y, 92.5);
  EXPECT_DOUBLE_EQ(g4.radius, 345);
  EXPECT_DOUBLE_EQ(g4.pivot.x, 276);
  EXPECT_DOUBLE_EQ(g4.pivot.y, 370);
  // A 100-degree sweep from 40 to 140 is centred on the upright at 90 degrees.
  EXPECT_DOUBLE_EQ(g1.startAngle, 40);
}

// Each step of the maximum 5 covers 100 / 5 = 20 degrees. For value 0 at 40 degrees: x = 69 -
// 86.25 cos 40 ≈ 2.93 and y = 92.5 - 86.25 sin 40 ≈ 37.06.
TEST(DialGeometry, ValuesSitTwentyDegreesApartFromFortyOnTheLeft) {
  struct Row {
    int value;
    double angle, x, y;
  } rows[] = {
      {0, 40, 2.93, 37.06},   {1, 60, 25.88, 17.81},  {2, 80, 54.02, 7.56},
      {3, 100, 83.98, 7.56},  {4, 120, 112.13, 17.81}, {5, 140, 135.07, 37.06},
  };
  auto g = panelDial(1);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value);
    EXPECT_DOUBLE_EQ(g.angleAt(r.value), r.angle);
    PointF p = g.pointAt(r.value, g.radius);
    EXPECT_NEAR(p.x, r.x, 0.01);
    EXPECT_NEAR(p.y, r.y, 0.01);
  }
  // The scale's two ends, as one would measure them on screen.
  EXPECT_NEAR(g.pointAt(0, g.radius).x, 2.9, 0.05);
  EXPECT_NEAR(g.pointAt(5, g.radius).x, 135.1, 0.05);
  EXPECT_NEAR(g.pointAt(5, g.radius).y, 37.1, 0.05);
}

TEST(DialGeometry, AWideFlatDialIsLimitedByItsHeight) {
  // 400 x 60 with margin 3: the width would allow a radius of 257, the
  // height only 54; the pivot sits halfway between radius and bottom edge.
  auto g = el::dialGeometry(400, 60, 3, 100, 5, 4);
  EXPECT_DOUBLE_EQ(g.radius, 54);
  EXPECT_DOUBLE_EQ(g.pivot.x, 200);
  EXPECT_DOUBLE_EQ(g.pivot.y, 57);
}

// ---------------------------------------------------------------- colours

TEST(BevelColours, HalfTheColourPlusHalfOfBlackOrWhite) {
  // Each channel is halved with truncation for the shadow. The light adds 127 to that half. For
  // example, green 0x80 gives 0x40 for the shadow and 0x40 + 0x7F = 0xBF for the light, and
  // white's 0xFF gives 0x7F and 0xFE.
  struct Row {
    uint32_t colour, shadow, light;
  } rows[] = {
      {0x008000, 0x004000, 0x7FBF7F},
      {0x000000, 0x000000, 0x7F7F7F},
      {0xFFFFFF, 0x7F7F7F, 0xFEFEFE},
      {0xFFFBF0, 0x7F7D78, 0xFEFCF7},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.colour);
    EXPECT_EQ(bevelShadow(Color::hex(r.colour)).toHex(), r.shadow);
    EXPECT_EQ(bevelLight(Color::hex(r.colour)).toHex(), r.light);
  }
}

// ---------------------------------------------------------------- panel

namespace {
// Replays a panel's fills into pixels, and checks they go from the outside in.
struct PanelImage {
  // Row-major pixels for a window of w by h.
  int w, h;
  std::vector<uint32_t> px;
  uint32_t at(int x, int y) const { return px[size_t(y) * w + x]; }
};

// Paints each recorded fill's rectangle into an image that starts as the sentinel 0xDEAD, so any
// pixel left unpainted is easy to spot.
PanelImage replay(const fake::RecordingCanvas& c, int w, int h, bool* outsideIn) {
  PanelImage img{w, h, std::vector<uint32_t>(size_t(w) * h, 0xDEAD)};
  int ring = 0;
  *outsideIn = true;
  for (const auto& op : c.ops) {
    const Rect& r = op.rect;
    // A rectangle's depth is its distance to the nearest window edge, so a full-window fill has
    // depth 0. A fill shallower than the one before it means the order went back outward.
    int depth = std::min({r.left, r.top, w - r.left - r.width, h - r.top - r.height});
    if (depth < ring) *outsideIn = false;
    ring = depth;
    for (int y = r.top; y < r.top + r.height; ++y)
      for (int x = r.left; x < r.left + r.width; ++x) img.px[size_t(y) * w + x] = op.color.toHex();
  }
  return img;
}
}  // namespace

TEST(Panel, PaintsLoweredBevelBorderRaisedBevelAndFillFromTheOutsideIn) {
  fake::FakeClock clock;
  fake::FakeToolkit ui(clock);
  auto parent = ui.createAppWindow("", "");
  PanelSettings s = gauge::gaugePanelSettings();
  Panel panel(ui, *parent, s);

  // The window is 154 by 115 and its frame takes 2 pixels on each side, leaving a client area of
  // 150 by 111. The margin of 6 then gives the aligned rectangle: 2 + 6 = 8 from the corner, 150 -
  // 12 = 138 wide and 111 - 12 = 99 high.
  EXPECT_EQ(panel.margin(), 6);
  EXPECT_EQ(panel.clientRect(), (Rect{2, 2, 150, 111}));
  EXPECT_EQ(panel.alignedRect(), (Rect{8, 8, 138, 99}));

  fake::RecordingCanvas c;
  panel.paint(c);
  // replay only understands fills, so any other kind of operation would make the pixel checks
  // meaningless.
  for (const auto& op : c.ops) ASSERT_EQ(op.op, "fill");
  bool outsideIn = false;
  PanelImage img = replay(c, 154, 115, &outsideIn);
  EXPECT_TRUE(outsideIn);
  // No sentinel pixel may be left anywhere.
  ASSERT_EQ(std::count(img.px.begin(), img.px.end(), 0xDEADu), 0) << "every pixel painted";

  // These are the bevel colours for the panel's green, taken from the table above.
  const uint32_t shadow = 0x004000, light = 0x7FBF7F, green = 0x008000;
  // Client pixel depth d from the client edge, along the top, left, bottom
  // and right sides (the frame takes the window's outer 2 pixels).
  struct Row {
    int depth;
    uint32_t topLeft, bottomRight;
  } rows[] = {
      {0, shadow, light}, {1, shadow, light},  // outer bevel, lowered
      {2, green, green},  {3, green, green},   // border
      {4, light, shadow}, {5, light, shadow},  // inner bevel, raised
      {6, green, green},  {40, green, green},  // the rest
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.depth);
    // Adding 2 turns a client-area depth into a window coordinate. The bottom and right sides are
    // measured from the last row (114) and the last column (153).
    int d = 2 + r.depth;
    EXPECT_EQ(img.at(70, d), r.topLeft);
    EXPECT_EQ(img.at(d, 50), r.topLeft);
    EXPECT_EQ(img.at(70, 114 - d), r.bottomRight);
    EXPECT_EQ(img.at(153 - d, 50), r.bottomRight);
  }
  // Rows 0 and 1 belong to the window frame, which the panel's green does not reach.
  for (int d : {0, 1}) EXPECT_NE(img.at(70, d), green) << "the window frame";
}

// ---------------------------------------------------------------- setting checks

TEST(GaugeScale, SettersTakeOnlyValuesInRange) {
  // The sweep is taken from 11 to 360. With a maximum of 5, low and high are each taken from 1 to
  // 4.
  struct Row {
    const char* setting;
    int value;
    bool taken;
  } rows[] = {
      {"sweep", 0, false},   {"sweep", 10, false}, {"sweep", 11, true},
      {"sweep", 360, true},  {"sweep", 361, false}, {"sweep", -100, false},
      {"low", 0, false},     {"low", -1, false},   {"low", 1, true},
      {"low", 4, true},      {"low", 5, false},    {"high", 0, false},
      {"high", 1, true},     {"high", 4, true},    {"high", 5, false},
      {"high", 6, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.setting) + " " + std::to_string(r.value));
    GaugeScale s;
    s.setMaximum(5);  // low 1, high 4
    // Kept to check that a refused value leaves the setting as it was.
    GaugeScale before = s;
    std::string name = r.setting;
    bool taken = name == "sweep" ? s.setSweep(r.value)
                 : name == "low" ? s.setLow(r.value)
                                 : s.setHigh(r.value);
    EXPECT_EQ(taken, r.taken);
    int now = name == "sweep" ? s.sweep() : name == "low" ? s.low() : s.high();
    int was = name == "sweep" ? before.sweep() : name == "low" ? before.low() : before.high();
    EXPECT_EQ(now, r.taken ? r.value : was);
  }
}

// Changing the maximum pulls high below it and low to at most the maximum minus high. For example,
// with maximum 10, high 2 and low 7, setting the maximum to 5 pulls low to 5 - 2 = 3.
TEST(GaugeScale, TheMaximumPullsTheThresholdsIn) {
  struct Row {
    const char* what;
    std::function<void(GaugeScale&)> steps;
    int sweep, low, high, maximum;
  } rows[] = {
      {"defaults", [](GaugeScale&) {}, 100, 20, 100, 100},
      {"maximum 5 from the defaults", [](GaugeScale& s) { s.setMaximum(5); }, 100, 1, 4, 5},
      {"high not below the new maximum",
       [](GaugeScale& s) { s.setHigh(50); s.setMaximum(50); }, 100, 1, 49, 50},
      {"low larger than maximum minus high",
       [](GaugeScale& s) { s.setMaximum(10); s.setHigh(2); s.setLow(7); s.setMaximum(5); },
       100, 3, 2, 5},
      {"thresholds that fit stay",
       [](GaugeScale& s) { s.setHigh(60); s.setLow(30); s.setMaximum(90); }, 100, 30, 60, 90},
      {"the gauge panel's stored 0, 0 and 5 are refused",
       [](GaugeScale& s) { s.setMaximum(5); s.setSweep(0); s.setLow(0); s.setHigh(5); },
       100, 1, 4, 5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    GaugeScale s;
    // Every row starts from a default scale, which has sweep 100, low 20, high 100 and maximum
    // 100.
    r.steps(s);
    EXPECT_EQ(s.sweep(), r.sweep);
    EXPECT_EQ(s.low(), r.low);
    EXPECT_EQ(s.high(), r.high);
    EXPECT_EQ(s.maximum(), r.maximum);
  }
}

// ---------------------------------------------------------------- reduction

TEST(Reduce4x4, EachPixelIsTheRoundedMeanOfItsBlock) {
  // 8 x 8 in four blocks: flat colour; white and black columns; one red
  // pixel among black; all white (no channel spills into its neighbour).
  std::vector<uint32_t> img(64);
  // Fills the four 4 by 4 blocks that the comment above describes, one per quadrant.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      uint32_t& p = img[size_t(y) * 8 + x];
      if (y < 4 && x < 4) p = 0x102030;
      if (y < 4 && x >= 4) p = x % 2 ? 0xFFFFFF : 0x000000;
      if (y >= 4 && x < 4) p = (x == 1 && y == 6) ? 0xFF0000 : 0;
      if (y >= 4 && x >= 4) p = 0xFFFFFF;
    }
  // 255 / 2 = 127.5 rounds to 128; 255 / 16 = 15.9 rounds to 16.
  EXPECT_EQ(el::reduce4x4(img.data(), 8, 8),
            (std::vector<uint32_t>{0x102030, 0x808080, 0x100000, 0xFFFFFF}));
  // A surface's fourth byte is undefined: it is not read.
  for (uint32_t& p : img) p |= 0xFF000000;
  // Setting the top byte of every pixel must not change the result, because the reduction ignores
  // that byte.
  EXPECT_EQ(el::reduce4x4(img.data(), 8, 8),
            (std::vector<uint32_t>{0x102030, 0x808080, 0x100000, 0xFFFFFF}));

  std::vector<uint32_t> blue(16, 0x0000FF);
  // 15 × 255 + 247 = 4072.
  blue[5] = 0x0000F7;  // one lower blue: 4072 / 16 = 254.5 rounds up
  EXPECT_EQ(el::reduce4x4(blue.data(), 4, 4), (std::vector<uint32_t>{0x0000FF}));
  blue.assign(16, 0x00F000);
  blue[0] = 0x00E800;  // 3832 / 16 = 239.5 rounds up
  EXPECT_EQ(el::reduce4x4(blue.data(), 4, 4), (std::vector<uint32_t>{0x00F000}));
}

TEST(Runs, KeepEveryPixelExactlyAndFlatColourInLittleRoom) {
  // The output starts filled with a sentinel, so any pixel that unpackRuns fails to write shows up
  // as a mismatch.
  auto roundTrip = [](const std::vector<uint32_t>& p) {
    std::vector<uint32_t> out(p.size(), 0xDEAD);
    el::unpackRuns(el::packRuns(p.data(), p.size()), out.data(), out.size());
    return out;
  };
  const std::vector<std::vector<uint32_t>> pictures = {
      {},
      {0x123456},
      {0, 0, 0, 0x00FFFFFF, 0x00FFFFFF, 0},  // runs at both ends and in the middle
      {1, 2, 3, 4, 5},                       // no two alike
  };
  for (const auto& p : pictures) EXPECT_EQ(roundTrip(p), p);
  // The fourth byte is not kept: pixels that differ only there are one run.
  EXPECT_EQ(el::packRuns(std::vector<uint32_t>{0xFF123456, 0x00123456}.data(), 2),
            (std::vector<uint32_t>{2, 0x123456}));
  // A face of one colour with a line across each row: three runs a row.
  std::vector<uint32_t> face(552 * 396, 0xC0C0C0);
  // One black pixel on the diagonal of each row splits that row into at most three runs. Each run
  // takes two words, a count and a colour, which gives the upper bound checked below.
  for (size_t y = 0; y < 396; ++y) face[y * 552 + y] = 0;
  const std::vector<uint32_t> runs = el::packRuns(face.data(), face.size());
  EXPECT_EQ(roundTrip(face), face);
  EXPECT_LE(runs.size(), 396u * 3 * 2);
  // Never past the room it is given; what the runs do not cover stays.
  std::vector<uint32_t> small(3, 7);
  // The run asks for 5 pixels but only 2 fit. Only those 2 are written, and the third pixel keeps
  // its 7.
  el::unpackRuns({5, 1}, small.data(), 2);
  EXPECT_EQ(small, (std::vector<uint32_t>{1, 1, 7}));
}

// ---------------------------------------------------------------- the gauge

namespace {

// Members are built in declaration order. The gauge draws when it is constructed, so the first
// surface and the last window the toolkit made are the gauge's. g4 is the dial as it sits in the
// four-times drawing.
struct GaugeFixture : ::testing::Test {
  fake::FakeClock clock;
  fake::FakeToolkit ui{clock};
  std::unique_ptr<NativeWindow> parent = ui.createAppWindow("", "");
  AnalogGauge gauge{ui, *parent, gauge::gaugeSettings({8, 8, 138, 99})};
  FakeSurface& surface = *ui.surfaces.at(0);
  fake::WindowRecord* window = ui.windows().back();
  el::DialGeometry g4 = panelDial(4);

  // Searches backward, so it returns the most recent operation of that kind, or null when there is
  // none.
  const SurfaceOp* lastOf(const std::string& op) const {
    for (auto it = surface.ops.rbegin(); it != surface.ops.rend(); ++it)
      if (it->op == op) return &*it;
    return nullptr;
  }
  // The angle the needle was last drawn at.
  double needleAngle() const { return angleOf(g4, lastOf("line")->points[1]); }
};

// Runs of equal op names: "fill x5, text, polygon x3, ..."
std::vector<std::pair<std::string, int>> runs(const std::vector<SurfaceOp>& ops) {
  // Collapses each stretch of consecutive operations with the same name into one name and count,
  // so a whole drawing sequence can be compared in a single check.
  std::vector<std::pair<std::string, int>> out;
  for (const auto& op : ops) {
    if (!out.empty() && out.back().first == op.op)
      ++out.back().second;
    else
      out.push_back({op.op, 1});
  }
  return out;
}

}  // namespace

TEST_F(GaugeFixture, DrawsTheBackgroundOnceThenNeedleAndPivotInOrder) {
  // The surface is four times the gauge's 138 by 99.
  ASSERT_EQ(surface.size().width, 552);
  ASSERT_EQ(surface.size().height, 396);
  using R = std::vector<std::pair<std::string, int>>;
  // The background is drawn as the face fill, four outline fills, the caption, three zone
  // polygons, 32 ticks, 6 dots and 6 numbers, then read back and kept. Each value is then drawn by
  // writing that copy back, drawing the needle and the pivot, and reading the final picture.
  EXPECT_EQ(runs(surface.ops),
            (R{{"fill", 5}, {"text", 1}, {"polygon", 3}, {"line", 32}, {"circle", 6},
               {"text", 6}, {"read", 1},  // the background, kept
               {"write", 1}, {"line", 1}, {"circle", 1}, {"read", 1}}));
  const auto& ops = surface.ops;

  // Face, then its one-pixel outline (4 drawing pixels) along the edge.
  EXPECT_EQ(ops[0].rect, (Rect{0, 0, 552, 396}));
  // The face covers the whole surface. The four fills after it are the outline's sides.
  EXPECT_EQ(ops[0].color, Color::hex(0xFFFBF0));
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(ops[i].color, Color::of(Role::FaceText));
    EXPECT_EQ(std::min(ops[i].rect.width, ops[i].rect.height), 4);
  }

  // The caption, centred on the pivot, its top R / 2 above it.
  const SurfaceOp& caption = ops[5];
  // The caption is plain text, with no box behind it.
  EXPECT_EQ(caption.text, "RX");
  EXPECT_FALSE(caption.box.has_value());
  EXPECT_NEAR(caption.rect.left + caption.rect.width / 2.0, 276, 0.5);
  EXPECT_NEAR(caption.rect.top, 370 - 345 / 2.0, 0.5);

  // Zones: red 5..4, green 4..1, yellow 1..0, 16 drawing pixels wide on the
  // scale circle, with flat ends exactly at the bounds.
  struct Zone {
    // The zones follow the scale set up with low 1 and high 4 on a maximum of 5. Values 4 to 5 are
    // red, 1 to 4 green and 0 to 1 yellow.
    uint32_t colour;
    double from, to;
  } zones[] = {{0xFF0000, 140, 120}, {0x00FF00, 120, 60}, {0xFFFF00, 60, 40}};
  for (int z = 0; z < 3; ++z) {
    SCOPED_TRACE(z);
    const SurfaceOp& p = ops[6 + z];
    EXPECT_EQ(p.color.toHex(), zones[z].colour);
    const auto& pts = p.points;
    size_t n = pts.size();
    ASSERT_GE(n, 4u);
    EXPECT_NEAR(angleOf(g4, pts.front()), zones[z].from, 1e-9);
    EXPECT_NEAR(angleOf(g4, pts.back()), zones[z].from, 1e-9);
    EXPECT_NEAR(angleOf(g4, pts[n / 2 - 1]), zones[z].to, 1e-9);
    EXPECT_NEAR(angleOf(g4, pts[n / 2]), zones[z].to, 1e-9);
    // The first half of the points runs along the outer arc at 345 + 8, and the second half
    // returns along the inner arc at 345 - 8. That makes each band 16 drawing pixels wide.
    for (size_t i = 0; i < n; ++i) EXPECT_NEAR(radiusOf(g4, pts[i]), i < n / 2 ? 353 : 337, 1e-9);
  }

  // 26 small ticks every 4 degrees, R - 32 to R; then 6 main ticks, R - 60 to R.
  for (int i = 0; i < 32; ++i) {
    SCOPED_TRACE(i);
    const SurfaceOp& l = ops[9 + i];
    bool small = i < 26;
    // Small ticks step 4 degrees, 26 of them covering 40 to 140. The main ticks then step 20
    // degrees, one per value.
    double angle = small ? 40 + 4 * i : 40 + 20 * (i - 26);
    EXPECT_NEAR(angleOf(g4, l.points[0]), angle, 1e-9);
    EXPECT_NEAR(angleOf(g4, l.points[1]), angle, 1e-9);
    EXPECT_NEAR(radiusOf(g4, l.points[0]), small ? 345 - 32 : 345 - 60, 1e-9);
    EXPECT_NEAR(radiusOf(g4, l.points[1]), 345, 1e-9);
    EXPECT_EQ(l.width, 4);
    EXPECT_EQ(l.color, Color::hex(0));
  }
  // Dots at the main ticks' outer ends; numbers on cream boxes below them.
  for (int v = 0; v <= 5; ++v) {
    SCOPED_TRACE(v);
    // Dots are operations 41 to 46, and the numbers follow them at 47 to 52.
    const SurfaceOp& dot = ops[41 + v];
    EXPECT_NEAR(angleOf(g4, dot.points[0]), 40 + 20 * v, 1e-9);
    EXPECT_NEAR(radiusOf(g4, dot.points[0]), 345, 1e-9);
    EXPECT_EQ(dot.radius, 4);
    EXPECT_EQ(dot.color, Color::of(Role::Face));
    EXPECT_EQ(dot.rim, Color::hex(0));
    const SurfaceOp& num = ops[47 + v];
    EXPECT_EQ(num.text, std::to_string(v));
    ASSERT_TRUE(num.box.has_value());
    EXPECT_EQ(*num.box, Color::hex(0xFFFBF0));
    // Each number's anchor is on the value's angle at radius 345 - 65. The text is centred
    // horizontally on the anchor, with its top at the anchor.
    PointF anchor = g4.pointAt(v, 345 - 65);
    EXPECT_NEAR(num.rect.left + num.rect.width / 2.0, anchor.x, 0.5);
    EXPECT_NEAR(num.rect.top, anchor.y, 0.5);
  }

  // The needle at 0 from the pivot to the scale, then the red pivot circle.
  const SurfaceOp& needle = ops[55];
  // The needle at value 0 ends at four times the value-0 point from the geometry table.
  EXPECT_EQ(needle.points[0].x, 276);
  EXPECT_EQ(needle.points[0].y, 370);
  EXPECT_NEAR(needle.points[1].x, 2.93 * 4, 0.05);
  EXPECT_NEAR(needle.points[1].y, 37.06 * 4, 0.05);
  EXPECT_EQ(needle.width, 4);
  const SurfaceOp& pivot = ops[56];
  EXPECT_EQ(pivot.points[0].x, 276);
  EXPECT_EQ(pivot.points[0].y, 370);
  EXPECT_EQ(pivot.radius, 12);
  EXPECT_EQ(pivot.color, Color::hex(0xFF0000));
}

TEST_F(GaugeFixture, ANewValueRedrawsOnlyNeedleAndPivotOverTheKeptBackground) {
  // The surface rasterises only fills, so its pixels after the first drawing are the background
  // that setValue later writes back.
  std::vector<uint32_t> background = surface.readPixels();
  surface.ops.clear();
  gauge.setValue(Value::integer(5));
  EXPECT_EQ(gauge.value(), 5);
  using R = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(runs(surface.ops), (R{{"write", 1}, {"line", 1}, {"circle", 1}, {"read", 1}}));
  EXPECT_NEAR(needleAngle(), 140, 1e-9);
  // Each redraw marks the window for repainting once.
  EXPECT_EQ(window->invalidations, 1);

  // 0 after 5 goes back to the left end in one step.
  surface.ops.clear();
  // There is no sweep through the values in between: a single needle line lands at 40 degrees.
  gauge.setValue(Value::integer(0));
  EXPECT_EQ(runs(surface.ops), (R{{"write", 1}, {"line", 1}, {"circle", 1}, {"read", 1}}));
  EXPECT_NEAR(needleAngle(), 40, 1e-9);
  EXPECT_EQ(window->invalidations, 2);
  EXPECT_EQ(surface.readPixels(), background) << "the copy written is the kept background";
}

TEST_F(GaugeFixture, TheValueAlreadyShownChangesNothing) {
  struct Row {
    Value before, same;
  } rows[] = {
      {Value::integer(0), Value::text("0")},  // the start value, as the text "0"
      {Value::integer(3), Value::integer(3)},
      {Value::integer(3), Value::text("3")},
      {Value::text("4"), Value::text("4abc")},
  };
  for (const Row& r : rows) {
    // The second value is the same as the one already shown, whether given as an integer or as
    // text. The "4abc" row expects it to count as the same as "4".
    SCOPED_TRACE(r.same.toText());
    gauge.setValue(r.before);
    size_t ops = surface.ops.size();
    int invalidations = window->invalidations;
    std::vector<uint32_t> shown = gauge.pixels();
    gauge.setValue(r.same);
    EXPECT_EQ(surface.ops.size(), ops);
    EXPECT_EQ(window->invalidations, invalidations);
    EXPECT_EQ(gauge.pixels(), shown);
  }
}

TEST_F(GaugeFixture, TextZeroAndIntegerZeroPutTheNeedleAtTheSamePlace) {
  // Setting 3 in between makes each 0 a real change, so both zeros are actually drawn.
  gauge.setValue(Value::integer(3));
  gauge.setValue(Value::text("0"));
  PointF byText = lastOf("line")->points[1];
  gauge.setValue(Value::integer(3));
  gauge.setValue(Value::integer(0));
  PointF byInteger = lastOf("line")->points[1];
  EXPECT_EQ(byText.x, byInteger.x);
  EXPECT_EQ(byText.y, byInteger.y);
  EXPECT_NEAR(angleOf(g4, byText), 40, 1e-9);
}

TEST_F(GaugeFixture, AScreenReaderFindsALevelNamedByItsCaptionAtTheNeedlesValue) {
  // The gauge presents itself as a level named after its caption, with the scale's maximum as its
  // top.
  EXPECT_EQ(window->paintBox.shows, PaintBoxOptions::Shows::Level);
  EXPECT_EQ(window->paintBox.name, "RX");
  EXPECT_EQ(window->paintBox.maximum, 5) << "the scale as the kind takes it";
  EXPECT_EQ(window->level, 0);
  // Off the scale the needle is pinned at the nearer end, and so is the level.
  for (auto [set, told] : {std::pair{3, 3}, {5, 5}, {9, 5}, {-2, 0}, {1, 1}}) {
    // The level follows the clamped needle: 9 reports 5 and -2 reports 0. No words are set, so the
    // number alone is what gets read out.
    gauge.setValue(Value::integer(set));
    EXPECT_EQ(window->level, told) << set;
    EXPECT_EQ(window->levelWords, "") << "the number says it";
  }
}

TEST_F(GaugeFixture, PaintsTheReducedPictureAndTakesNoInput) {
  EXPECT_FALSE(window->paintBox.acceptsInput);
  EXPECT_EQ(window->bounds, (Rect{8, 8, 138, 99}));
  gauge.setValue(Value::integer(2));
  // A paint copies the 138 by 99 reduction of the 552 by 396 drawing in one pixels operation.
  fake::RecordingCanvas c = ui.paint(window);
  ASSERT_EQ(c.ops.size(), 1u);
  EXPECT_EQ(c.ops[0].op, "pixels");
  EXPECT_EQ(c.ops[0].rect, (Rect{0, 0, 138, 99}));
  EXPECT_EQ(c.lastPixels, gauge.pixels());
  // The fake rasterises only fills: the cream face inside the outline.
  EXPECT_EQ(c.lastPixels[size_t(50) * 138 + 20], 0xFFFBF0u);
  // Column 0 averages the first four drawing columns, which are exactly the 4-pixel outline, so it
  // differs from the face.
  EXPECT_EQ(c.lastPixels[size_t(50) * 138 + 0], 0xF0F0F0u);
}

TEST_F(GaugeFixture, OnAScaledDisplayItIsDrawnAnewForTheDevicePixels) {
  gauge.setValue(Value::integer(3));
  struct Row {
    double factor;
    int width, height;  // the gauge on the device
  } rows[] = {{1.5, 207, 149}, {2, 276, 198}, {1.25, 173, 124}, {1, 138, 99}};
  size_t made = ui.surfaces.size();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.factor);
    fake::RecordingCanvas c = ui.paint(window, r.factor);
    ASSERT_EQ(ui.surfaces.size(), ++made) << "a surface for the new factor";
    FakeSurface& big = *ui.surfaces.back();
    EXPECT_EQ(big.size().width, r.width * 4);
    EXPECT_EQ(big.size().height, r.height * 4);
    EXPECT_EQ(big.displayScale, r.factor) << "its text in the display's fonts at that factor";
    // Copied one to one onto the device pixels.
    ASSERT_EQ(c.ops.size(), 1u);
    EXPECT_EQ(c.ops[0].op, "pixels");
    EXPECT_EQ(c.ops[0].rect, (Rect{0, 0, r.width, r.height}));
    EXPECT_EQ(c.lastPixels, gauge.pixels());
    EXPECT_EQ(gauge.pixels().size(), size_t(r.width) * r.height);

    // The same dial: lengths and pens in proportion, the needle still at 3.
    const double k = 4 * r.factor;
    // Pens and the margin scale with k = 4 × factor and are rounded. At 1.25, k is 5, the pen is 5
    // and the margin is 15.
    const int pen = int(std::lround(k));
    // The geometry is rebuilt for the device drawing rather than scaled from the one-times dial,
    // so the radius only matches 345 × factor to within 1.
    el::DialGeometry g = el::dialGeometryIn(r.width * 4, r.height * 4, int(std::lround(3 * k)), 100, 5);
    EXPECT_NEAR(g.radius, 345 * r.factor, 1.0);
    std::vector<SurfaceOp> ticks, numbers;
    for (const SurfaceOp& op : big.ops) {
      if (op.op == "line") ticks.push_back(op);
      if (op.op == "text" && op.box) numbers.push_back(op);
    }
    // 32 ticks and the needle are the only lines.
    ASSERT_EQ(ticks.size(), 33u);
    EXPECT_EQ(big.ops[1].rect.height, pen) << "the outline";
    for (int i = 0; i < 32; ++i) {
      EXPECT_EQ(ticks[i].width, pen);
      // The tick lengths are 8 and 15 times k. At factor 1 that gives 32 and 60, matching the
      // first drawing.
      EXPECT_NEAR(radiusOf(g, ticks[i].points[0]), g.radius - (i < 26 ? 8 : 15) * k, 1e-9);
    }
    const SurfaceOp& needle = ticks.back();
    // Value 3 sits at 40 + 3 × 20 = 100 degrees.
    EXPECT_NEAR(angleOf(g, needle.points[1]), 100, 1e-9);
    EXPECT_EQ(needle.width, pen);
    EXPECT_EQ(numbers.size(), 6u);
    for (const SurfaceOp& n : numbers) EXPECT_EQ(n.rect.height, 13 * 4) << "drawn four times enlarged";
  }
}

TEST_F(GaugeFixture, ItIsDrawnOncePerFactorAndNewValuesGoOnTheCurrentPicture) {
  // The first paint at factor 2 builds that factor's surface. Painting again at the same factor
  // reuses it.
  ui.paint(window, 2);
  size_t made = ui.surfaces.size();
  FakeSurface& big = *ui.surfaces.back();
  big.ops.clear();
  ui.paint(window, 2);
  ui.paint(window, 2);
  EXPECT_EQ(ui.surfaces.size(), made) << "nothing drawn again at the same factor";
  EXPECT_TRUE(big.ops.empty());

  gauge.setValue(Value::integer(5));
  using R = std::vector<std::pair<std::string, int>>;
  // The value change is drawn onto the factor-2 surface, the one currently in use.
  EXPECT_EQ(runs(big.ops), (R{{"write", 1}, {"line", 1}, {"circle", 1}, {"read", 1}}));
  EXPECT_EQ(gauge.pixels().size(), size_t(276) * 198);
  fake::RecordingCanvas c = ui.paint(window, 2);
  EXPECT_EQ(c.lastPixels, gauge.pixels());

  // Back on a screen of factor 1 it is drawn anew, with the value it shows.
  fake::RecordingCanvas one = ui.paint(window, 1);
  // Returning to factor 1 makes a new drawing that carries the current value, 5, at 140 degrees.
  EXPECT_EQ(one.ops[0].rect, (Rect{0, 0, 138, 99}));
  const auto& ops = ui.surfaces.back()->ops;
  auto needle = std::find_if(ops.rbegin(), ops.rend(), [](const SurfaceOp& op) { return op.op == "line"; });
  ASSERT_NE(needle, ops.rend());
  EXPECT_NEAR(angleOf(g4, needle->points[1]), 140, 1e-9);
  EXPECT_EQ(one.lastPixels.size(), size_t(138) * 99);
}

TEST(Gauge, IsDrawnOnceForTheDisplayItIsMadeOn) {
  fake::FakeClock clock;
  fake::FakeToolkit ui{clock};
  // The display factor is set before the gauge is made, so its first drawing is already at 1.5.
  ui.displayScale = 1.5;
  auto parent = ui.createAppWindow("", "");
  AnalogGauge gauge{ui, *parent, gauge::gaugeSettings({8, 8, 138, 99})};
  ASSERT_EQ(ui.surfaces.size(), 1u);
  EXPECT_EQ(ui.surfaces[0]->size().width, 207 * 4);
  EXPECT_EQ(ui.surfaces[0]->displayScale, 1.5);
  fake::RecordingCanvas c = ui.paint(ui.windows().back(), 1.5);
  EXPECT_EQ(ui.surfaces.size(), 1u) << "not drawn again at the first paint";
  EXPECT_EQ(c.ops.at(0).rect, (Rect{0, 0, 207, 149}));
}

// ---------------------------------------------------------------- the child schema

TEST(GaugePanelSchema, BuildsPanelInputAndGaugeInOrderAndDestroysThemInReverse) {
  // The child schema builds three windows: the app window, then the green panel in it, then the
  // gauge in the panel.
  fake::SchemaRig rig;
  fake::FakeToolkit& ui = rig.ui;
  auto window = ui.createAppWindow("", "");
  auto schema = std::make_unique<gauge::GaugePanelSchema>(rig.platform, *window);

  auto all = ui.windows();
  ASSERT_EQ(all.size(), 3u);
  fake::WindowRecord* panel = all[1];
  fake::WindowRecord* gaugeWindow = all[2];
  EXPECT_EQ(panel->parent, all[0]);
  EXPECT_EQ(panel->color, Color::hex(0x008000));
  EXPECT_EQ(gaugeWindow->parent, panel);
  // At (6, 6) in the panel's client area, inside its 2-pixel frame.
  EXPECT_EQ(gaugeWindow->bounds, (Rect{8, 8, 138, 99}));
  // The gauge's input is the schema's boundary, and it has one input.
  EXPECT_EQ(&schema->boundary(), &schema->GaugeInput);
  EXPECT_EQ(schema->GaugeInput.inputCount(), 1);
  EXPECT_EQ(schema->Gauge.value(), 0);
  EXPECT_EQ(schema->Gauge.scale().sweep(), 100);
  EXPECT_EQ(schema->Gauge.scale().low(), 1);
  // The schema's stored values are refused by the setters, as in the scale table above, so low 1
  // and high 4 remain.
  EXPECT_EQ(schema->Gauge.scale().high(), 4);

  bool panelAliveWhenGaugeGoes = false;
  // The hook runs when the gauge's surface is destroyed. It records whether the panel still exists
  // at that moment, which shows the gauge goes first.
  ui.surfaces.at(0)->onDestroy = [&] { panelAliveWhenGaugeGoes = panel->alive; };
  schema.reset();
  EXPECT_TRUE(panelAliveWhenGaugeGoes);
  EXPECT_FALSE(panel->alive);
  EXPECT_FALSE(gaugeWindow->alive);
}

TEST(GaugePanelSchema, TheMainSchemaBuildsItInTheFinishingPassAndWorkSetsTheNeedle) {
  fake::SchemaRig rig;
  fake::FakeToolkit& ui = rig.ui;
  app::MainWindowSchema main(rig.platform);

  // The panel's windows come after every instance of the main schema.
  auto windows = ui.windows();
  ASSERT_GE(windows.size(), 2u);
  fake::WindowRecord *panel = nullptr, *dial = nullptr;
  // The panel is found by its kind and bounds, and the dial as the window whose parent is that
  // panel.
  for (auto* w : windows)
    if (w->kind == "paintbox" && w->bounds == Rect{5, 40, 154, 115}) panel = w;
  for (auto* w : windows)
    if (panel && w->parent == panel) dial = w;
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(dial, nullptr);
  EXPECT_EQ(panel->parent, windows[1]);
  EXPECT_EQ(dial->parent, panel);

  auto* child = dynamic_cast<gauge::GaugePanelSchema*>(main.GaugePanelHost.child());
  ASSERT_NE(child, nullptr);
  // Events are on from here to the end of the test, covering the work calls.
  EventsOn on;
  main.GaugePanelHost.work(Value::integer(4));
  EXPECT_EQ(child->Gauge.value(), 4);
  main.GaugePanelHost.work(Value::text("0"));
  EXPECT_EQ(child->Gauge.value(), 0);
  // Each of the two work calls changed the value, so each caused one repaint.
  EXPECT_EQ(dial->invalidations, 2);
}
