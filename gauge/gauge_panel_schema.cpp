#include "gauge/gauge_panel_schema.h"

namespace gauge {

using namespace el;

PanelSettings gaugePanelSettings() {
  PanelSettings s;
  s.bounds = {5, 40, 154, 115};
  s.color = Color::hex(0x008000);
  s.outerBevel = Bevel::Lowered;
  s.bevelWidth = 2;
  s.borderWidth = 2;
  s.innerBevel = Bevel::Raised;
  return s;
}

AnalogGaugeSettings gaugeSettings(const Rect& bounds) {
  AnalogGaugeSettings s;
  s.bounds = bounds;
  s.face = Color::hex(0xFFFBF0);
  s.outline = Color::of(Role::FaceText);
  s.caption = "RX";
  // The stored sweep 0 and thresholds 0 and 5 are refused by the kind, which
  // keeps its defaults pulled in by the maximum: sweep 100, low 1, high 4.
  s.maximum = 5;
  s.sweep = 0;
  s.low = 0;
  s.high = 5;
  s.mainDivisions = 5;
  s.smallDivisions = 5;
  s.margin = 3;
  s.lowColor = Color::hex(0xFFFF00);
  s.midColor = Color::hex(0x00FF00);
  s.highColor = Color::hex(0xFF0000);
  s.mainTick = 15;
  s.smallTick = 8;
  s.tickColor = s.numberColor = s.captionColor = s.needleColor = Color::hex(0x000000);
  s.needleWidth = 1;
  s.dotRadius = 1;
  s.dotColor = Color::of(Role::Face);
  s.pivotRadius = 3;
  s.pivotColor = Color::hex(0xFF0000);
  s.value = 0;
  return s;
}

GaugePanelSchema::GaugePanelSchema(Platform& p, NativeWindow& parent)
    : GaugePanel(p.ui, parent, gaugePanelSettings()),
      GaugeInput(1, 0),
      // aligned to fill the panel inside its margin
      Gauge(p.ui, GaugePanel.native(), gaugeSettings(GaugePanel.alignedRect())) {
  link();
  GaugePanel.finish();
  Gauge.finish();
}

void GaugePanelSchema::link() { EL_LINK(GaugeInput.in(1), Gauge, &AnalogGauge::setValue); }

}  // namespace gauge
