// A needle dial drawn from its settings: a face with a caption, three
// coloured zones, small and main ticks with dots and numbers, the needle and
// its pivot. It is drawn four times larger than the display's pixels and
// reduced, so lines and text come out smoothed; on a scaled display it is
// drawn anew for the device pixels, never enlarged from a small picture. The
// background is drawn once per scale; a new value redraws only the needle and
// pivot over a copy of it. It takes no mouse or keyboard input. A screen
// reader finds a level indicator named by its caption, at the needle's value.
#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "elements/Control.h"
#include "platform/surface.h"
#include "elements/runtime.h"
#include "gauge/dial_geometry.h"

namespace el {

// The settings the kind checks when they are set, with the kind's defaults.
// A refused value leaves the setting as it was.
class GaugeScale {
 public:
  // Taken only from 11 to 360 degrees.
  bool setSweep(int degrees);
  // Each taken only above 0 and below the maximum.
  bool setLow(int v);
  bool setHigh(int v);
  // Pulls the thresholds in: the high one to M - 1 when it is not below M,
  // then the low one to M minus the high one when it is larger than that.
  void setMaximum(int m);

  int sweep() const { return sweep_; }
  int low() const { return low_; }
  int high() const { return high_; }
  int maximum() const { return maximum_; }
  // Where the needle stands for a value: one off the scale is pinned at its
  // nearer end.
  int needleAt(int value) const { return std::clamp(value, 0, std::max(0, maximum_)); }

 private:
  int sweep_ = 100;
  int low_ = 20;
  int high_ = 100;
  int maximum_ = 100;
};

struct AnalogGaugeSettings {
  Rect bounds;
  Font font;  // caption and numbers
  Color face = Color::hex(0xFFFFFF);
  Color outline = Color::of(Role::FaceText);
  std::string caption;
  // Stored as given; GaugeScale decides what is taken (maximum first).
  int maximum = 100;
  int sweep = 100;
  int low = 20;
  int high = 100;
  int mainDivisions = 5;
  int smallDivisions = 5;  // per main division
  int margin = 3;
  Color lowColor = Color::hex(0xFFFF00);
  Color midColor = Color::hex(0x00FF00);
  Color highColor = Color::hex(0xFF0000);
  int mainTick = 15;
  int smallTick = 8;
  Color tickColor, numberColor, captionColor, needleColor;  // black
  int needleWidth = 1;
  int dotRadius = 1;
  Color dotColor = Color::of(Role::Face);
  int pivotRadius = 3;
  Color pivotColor = Color::hex(0xFF0000);
  int value = 0;
};

// The scale as the kind takes it from stored settings: maximum first, then
// sweep and thresholds, each through its check.
GaugeScale checkedScale(const AnalogGaugeSettings& s);

// Draws the dial into a surface kDrawScale times the gauge's size in device
// pixels and keeps the reduced picture. `factor` is the display's scale (device
// pixels per logical pixel); the settings' lengths are logical. Portable:
// the surface does the rasterising.
class GaugePicture {
 public:
  static constexpr int kDrawScale = 4;
  static constexpr int kZoneWidth = 4;          // the coloured band, in gauge pixels
  static constexpr double kNumberGap = 1.25;    // from a main tick's inner end to its number
  static constexpr int kRimWidth = 2;           // of dots and pivot, in drawing pixels at factor 1

  // The surface is kDrawScale times the gauge's device size, its text in the
  // display's fonts at `factor`.
  GaugePicture(const AnalogGaugeSettings& s, const GaugeScale& scale, Surface& surface,
               double factor = 1);
  // Face, caption, zones, ticks, dots and numbers, drawn once and kept.
  void drawBackground();
  // A fresh copy of the background, the needle at `value` and the pivot,
  // reduced to device size.
  void show(int value);
  const std::vector<uint32_t>& pixels() const { return pixels_; }
  // The geometry in drawing pixels.
  const el::DialGeometry& geometry() const { return g_; }

 private:
  void zone(double from, double to, Color c);

  const AnalogGaugeSettings& s_;
  const GaugeScale& scale_;
  Surface& surface_;
  double k_;  // drawing pixels per logical pixel
  el::DialGeometry g_;
  std::vector<uint32_t> background_;  // as runs (packRuns)
  std::vector<uint32_t> pixels_;
};

class AnalogGauge : public Control {
 public:
  AnalogGauge(Toolkit& ui, NativeWindow& parent, const AnalogGaugeSettings& s);

  // Takes the value as an integer (a text by its leading digits). The value
  // already shown changes nothing; another one is drawn and repainted at the
  // next paint cycle.
  void setValue(const Value& v);
  int value() const { return value_; }
  const GaugeScale& scale() const { return scale_; }
  // The picture as painted, of the gauge's device size at the display
  // factor last painted at (1 until then); empty without a drawing surface.
  const std::vector<uint32_t>& pixels() const;

 private:
  void paint(Canvas& c);
  // The needle's value, to a screen reader.
  void tell();
  // A surface and picture for this display factor, drawn with the value.
  void draw(double factor);

  Toolkit& ui_;
  AnalogGaugeSettings s_;
  GaugeScale scale_;
  std::unique_ptr<Surface> surface_;
  std::unique_ptr<GaugePicture> picture_;
  double factor_ = 1;
  int value_;
};

}  // namespace el
