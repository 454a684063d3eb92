/*
 * Checks the gauge's scale settings, draws the dial at four times device size and reduces it for
 * painting. AnalogGauge owns the surface and a GaugePicture, which holds references to both the
 * settings and the scale. draw replaces surface and picture whenever the display factor differs
 * from the one last used. The picture draws and packs its background once; each show unpacks it,
 * adds needle and pivot, and reduces the result. setValue goes only through show, then invalidates
 * and tells the screen reader.
 */
#include "gauge/AnalogGauge.h"

#include <algorithm>
#include <cmath>

#include "gauge/reduce.h"
#include "platform/scale.h"

namespace el {

bool GaugeScale::setSweep(int degrees) {
  if (degrees < 11 || degrees > 360) return false;
  sweep_ = degrees;
  return true;
}

bool GaugeScale::setLow(int v) {
  if (v <= 0 || v >= maximum_) return false;
  low_ = v;
  return true;
}

bool GaugeScale::setHigh(int v) {
  if (v <= 0 || v >= maximum_) return false;
  high_ = v;
  return true;
}

void GaugeScale::setMaximum(int m) {
  maximum_ = m;
  if (high_ >= m) high_ = m - 1;
  // For example, m = 50 with high 100 and low 20 gives high 49, then low 50 - 49 = 1.
  if (low_ > m - high_) low_ = m - high_;
}

GaugeScale checkedScale(const AnalogGaugeSettings& s) {
  GaugeScale scale;
  // Maximum comes first, so setLow and setHigh check against the new maximum rather than the
  // default 100.
  scale.setMaximum(s.maximum);
  scale.setSweep(s.sweep);
  scale.setLow(s.low);
  scale.setHigh(s.high);
  return scale;
}

GaugePicture::GaugePicture(const AnalogGaugeSettings& s, const GaugeScale& scale,
                           Surface& surface, double factor)
    : s_(s), scale_(scale), surface_(surface), k_(kDrawScale * factor) {
  const Size sz = surface.size();
  g_ = el::dialGeometryIn(sz.width, sz.height, int(std::lround(s.margin * k_)), scale.sweep(),
                          scale.maximum());
}

void GaugePicture::zone(double from, double to, Color c) {
  // A band on the scale circle with flat ends along the radii at both bounds.
  const double a1 = g_.angleAt(from), a2 = g_.angleAt(to);
  // The band is kZoneWidth logical pixels wide, centred on the scale radius.
  const double half = kZoneWidth * k_ / 2.0;
  // One step per whole unit of angle difference, rounded up, and at least 1, so even a zero-length
  // zone still makes a polygon.
  const int steps = std::max(1, int(std::ceil(std::abs(a2 - a1))));
  std::vector<PointF> pts;
  for (int i = 0; i <= steps; ++i) pts.push_back(g_.point(a1 + (a2 - a1) * i / steps, g_.radius + half));
  // The outer arc runs forward and the inner arc back, so the points close into one band without
  // crossing.
  for (int i = steps; i >= 0; --i) pts.push_back(g_.point(a1 + (a2 - a1) * i / steps, g_.radius - half));
  surface_.polygon(pts, c);
}

void GaugePicture::drawBackground() {
  const double k = k_;
  // One logical pixel's width in whole drawing pixels: lines and outline.
  const int pen = int(std::lround(k));
  // kRimWidth is given at factor 1, where k is 4 and the rim is 2; at factor 1.5, k is 6 and the
  // rim is 3.
  const int rim = int(std::lround(kRimWidth * k / kDrawScale));
  const Size sz = surface_.size();
  const double R = g_.radius;

  surface_.fillRect({0, 0, sz.width, sz.height}, s_.face);
  surface_.fillRect({0, 0, sz.width, pen}, s_.outline);
  surface_.fillRect({0, sz.height - pen, sz.width, pen}, s_.outline);
  // The side strips are shortened by the top and bottom strips so the corners are not filled
  // twice.
  surface_.fillRect({0, pen, pen, sz.height - 2 * pen}, s_.outline);
  surface_.fillRect({sz.width - pen, pen, pen, sz.height - 2 * pen}, s_.outline);

  // Text is drawn in the display's font, enlarged for the drawing.
  if (!s_.caption.empty()) {
    Size t = surface_.textSize(s_.caption, s_.font, kDrawScale);
    surface_.text(int(std::lround(g_.pivot.x - t.width / 2.0)), int(std::lround(g_.pivot.y - R / 2)),
                  s_.caption, s_.font, kDrawScale, s_.captionColor, std::nullopt);
  }

  const int max = scale_.maximum();
  // Each zone goes from its higher bound down to its lower one: max to high, high to low, low to
  // 0.
  zone(max, scale_.high(), s_.highColor);
  zone(scale_.high(), scale_.low(), s_.midColor);
  zone(scale_.low(), 0, s_.lowColor);

  const int main = std::max(1, s_.mainDivisions);
  // With the defaults this is 5 × 5 = 25 small divisions, drawn as 26 tick lines that include both
  // ends.
  const int small = main * std::max(1, s_.smallDivisions);
  for (int i = 0; i <= small; ++i) {
    double a = g_.startAngle + g_.sweep * i / small;
    surface_.line(g_.point(a, R - s_.smallTick * k), g_.point(a, R), pen, s_.tickColor);
  }
  auto mainAngle = [&](int i) { return g_.startAngle + g_.sweep * i / main; };
  for (int i = 0; i <= main; ++i)
    surface_.line(g_.point(mainAngle(i), R - s_.mainTick * k), g_.point(mainAngle(i), R), pen,
                  s_.tickColor);
  for (int i = 0; i <= main; ++i)
    surface_.circle(g_.point(mainAngle(i), R), s_.dotRadius * k, s_.dotColor, Color::hex(0), rim);
  for (int i = 0; i <= main; ++i) {
    // Numbers hang centred below the inner end of their tick.
    std::string number = std::to_string(max * i / main);
    PointF p = g_.point(mainAngle(i), R - (s_.mainTick + kNumberGap) * k);
    Size t = surface_.textSize(number, s_.font, kDrawScale);
    surface_.text(int(std::lround(p.x - t.width / 2.0)), int(std::lround(p.y)), number, s_.font,
                  kDrawScale, s_.numberColor, s_.face);
  }
  // The finished background is kept packed as runs, so each show starts from it without redrawing.
  surface_.readPixelsInPlace(
      [&](const uint32_t* pixels) { background_ = packRuns(pixels, size_t(sz.width) * sz.height); });
}

void GaugePicture::show(int value) {
  const double k = k_;
  const Size sz = surface_.size();
  surface_.writePixelsInPlace(
      [&](uint32_t* pixels) { unpackRuns(background_, pixels, size_t(sz.width) * sz.height); });
  // For example, a value of 150 on a maximum of 100 puts the needle at 100, and -5 puts it at 0.
  const double v = scale_.needleAt(value);
  surface_.line(g_.pivot, g_.pointAt(v, g_.radius), int(std::lround(s_.needleWidth * k)),
                s_.needleColor);
  surface_.circle(g_.pivot, s_.pivotRadius * k, s_.pivotColor, Color::hex(0),
                  int(std::lround(kRimWidth * k / kDrawScale)));
  // reduce4x4 averages the drawing down to device size, which smooths lines and text.
  surface_.readPixelsInPlace([&](const uint32_t* pixels) { pixels_ = reduce4x4(pixels, sz.width, sz.height); });
}

AnalogGauge::AnalogGauge(Toolkit& ui, NativeWindow& parent, const AnalogGaugeSettings& s)
    : ui_(ui), s_(s), scale_(checkedScale(s)), value_(s.value) {
  PaintBoxOptions o;
  o.bounds = s.bounds;
  o.color = s.face;
  o.font = s.font;
  o.acceptsInput = false;
  o.shows = PaintBoxOptions::Shows::Level;
  o.maximum = std::max(0, scale_.maximum());
  o.name = s.caption;
  native_ = ui.createPaintBox(parent, o, [this](Canvas& c) { paint(c); });
  // Drawn for the display it will show on, not drawn again at the first paint.
  draw(native_->scale());
  tell();
}

void AnalogGauge::tell() {
  native_->showLevel(scale_.needleAt(value_), {});
}

void AnalogGauge::draw(double factor) {
  const int k = GaugePicture::kDrawScale;
  // The old picture holds a reference to the old surface, so it must go before surface_ is
  // replaced.
  picture_.reset();
  surface_ = ui_.createSurface(toDevice(s_.bounds.width, factor) * k,
                               toDevice(s_.bounds.height, factor) * k, factor);
  // factor_ is set even when no surface is made, so paint does not retry for the same factor.
  factor_ = factor;
  // Without a surface, picture_ stays null and paint only fills the face colour.
  if (!surface_) return;
  picture_ = std::make_unique<GaugePicture>(s_, scale_, *surface_, factor);
  picture_->drawBackground();
  picture_->show(value_);
}

void AnalogGauge::setValue(const Value& v) {
  int n = v.toInt();
  // A text without leading digits reads as 0, like the integer 0.
  if (n == value_) return;
  value_ = n;
  if (picture_) picture_->show(n);
  native_->invalidate();
  tell();
}

const std::vector<uint32_t>& AnalogGauge::pixels() const {
  static const std::vector<uint32_t> none;
  // Returns a static empty vector, so the caller always gets a valid reference.
  return picture_ ? picture_->pixels() : none;
}

void AnalogGauge::paint(Canvas& c) {
  // The display's factor is known once painted, and changes when the window
  // moves to a screen of another resolution.
  if (c.scale() != factor_) draw(c.scale());
  if (!picture_) {
    c.fillRect({0, 0, s_.bounds.width, s_.bounds.height}, s_.face);
    return;
  }
  // Painted at device size for factor_, the same size that show reduced the picture to.
  c.drawPixels(0, 0, toDevice(s_.bounds.width, factor_), toDevice(s_.bounds.height, factor_),
               picture_->pixels().data());
}

}  // namespace el
