// The gauge panel's schema: a green framed panel in the main window with the
// needle dial inside it, and one input that sets the needle.
#pragma once
#include "elements/EditMulti.h"
#include "elements/MultiElement.h"
#include "elements/Panel.h"
#include "gauge/AnalogGauge.h"
#include "platform/platform.h"

namespace gauge {

// The settings of the panel and of the gauge placed at `bounds` in it, as
// the schema stores them (also used by the render tool and the benchmarks).
el::PanelSettings gaugePanelSettings();
el::AnalogGaugeSettings gaugeSettings(const el::Rect& bounds);

class GaugePanelSchema : public el::ChildSchema {
 public:
  // `parent` is the main window the panel is placed in.
  GaugePanelSchema(el::Platform& p, el::NativeWindow& parent);
  el::EditMulti& boundary() override { return GaugeInput; }

  // Creation order; destroyed in reverse.
  el::Panel GaugePanel;
  el::EditMulti GaugeInput;
  el::AnalogGauge Gauge;

 private:
  void link();
};

}  // namespace gauge
