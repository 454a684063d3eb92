// The whole main schema built on the fakes and started, ready to be driven
// like a user would: clicks, picks, and stretches of fake time.
#pragma once
#include <memory>

#include "app/main_schema.h"
#include "platform/text1251.h"
#include "gauge/gauge_panel_schema.h"
#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_ports.h"
#include "tests/fakes/fake_serial.h"

namespace fake {

struct SchemaRig {
  FakeClock clock;
  FakeToolkit ui{clock};
  FakeResources resources;
  FakePortList portList;
  FakeSound sound{clock};
  FakeSerial line{&clock};
  FakePortDescriptions descriptions;
  FakeDeviceWatch devices;
  el::Platform platform{ui, clock, resources, portList, sound, line, descriptions, devices};
  std::unique_ptr<app::MainWindowSchema> schema;

  SchemaRig() {
    resources.add("STR2", el::kResourceTypeData, std::string(651, '0') + '\0');
    resources.add("WAVE0", el::kResourceTypeData, "wave0");
    resources.add("WAVE1", el::kResourceTypeData, "wave1");
    // The RX sound plays 221.3 ms to its end; the TX sound returns at once.
    sound.imageLengthMs = [](const std::string& img) { return img == "wave1" ? 221.3 : 247.5; };
  }
  // Listed ports, in the system's order; each one exists.
  void ports(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      portList.add(std::string(n) + '\0');
      line.addPort(n);
    }
  }
  ~SchemaRig() {
    schema.reset();
    el::setEventsOn(false);
  }
  app::MainWindowSchema& start() {
    el::setEventsOn(false);
    schema = std::make_unique<app::MainWindowSchema>(platform);
    schema->startup();
    return *schema;
  }
  // The value the gauge's needle shows.
  int needle() {
    auto* panel = dynamic_cast<gauge::GaugePanelSchema*>(schema->GaugePanelHost.child());
    return panel ? panel->Gauge.value() : -1;
  }
  // Runs the loop in small steps and notes every change of the needle.
  std::vector<int> needleSteps(double ms) {
    std::vector<int> seen{needle()};
    for (double t = 0; t < ms; t += 5) {
      ui.runFor(5);
      if (needle() != seen.back()) seen.push_back(needle());
    }
    return seen;
  }
  // From here on every fake's calls go into `trace`, in order, with the
  // lamp's and the needle's repaints told as what they show.
  std::vector<std::string> trace;
  void startTrace() {
    trace.clear();
    ui.trace = sound.trace = line.trace = &trace;
    ui.recordOf(schema->TxIndicator.native())->traceAs = [this] {
      return schema->TxIndicator.lit() ? "lamp on" : "lamp off";
    };
    auto* panel = dynamic_cast<gauge::GaugePanelSchema*>(schema->GaugePanelHost.child());
    ui.recordOf(panel->Gauge.native())->traceAs = [this] {
      return "needle " + std::to_string(needle());
    };
  }
  WindowRecord* button(const char* utf8) { return ui.find("button", utf8); }
  void click(const char* utf8) { ui.click(button(utf8)); }
  std::string caption(const char* idleUtf8, const char* onUtf8) {
    if (ui.find("button", idleUtf8)) return idleUtf8;
    if (ui.find("button", onUtf8)) return onUtf8;
    return "?";
  }
  int soundsPlayed(const std::string& image) const {
    int n = 0;
    for (auto& p : sound.log)
      if (p.what == "image" && p.data == image) ++n;
    return n;
  }
};

}  // namespace fake
