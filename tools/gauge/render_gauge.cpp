// Renders the gauge panel with the real GDI drawing, for values 0 to 5, into
// BMP files, so the picture can be looked at without the program's window.
// The schema is built on the recording toolkit of the tests, with GDI
// surfaces; panel and gauge paints are then composed as the screen would.
//   render_gauge.exe OUTDIR  ->  gauge-V.bmp (138 x 99), panel-V.bmp
//   (154 x 115) and gauge-big-V.bmp (the 552 x 396 drawing before reduction)
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "elements/runtime.h"
#include "platform/win32/win32_canvas.h"
#include "platform/win32/win32_surface.h"
#include "gauge/gauge_panel_schema.h"
#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_ports.h"
#include "tests/fakes/fake_serial.h"

namespace {

class GdiToolkit : public fake::FakeToolkit {
 public:
  using FakeToolkit::FakeToolkit;
  std::unique_ptr<el::Surface> createSurface(int w, int h, double scale) override {
    auto s = el::createWin32Surface(w, h, scale);
    last = s.get();
    return s;
  }
  el::Surface* last = nullptr;
};

// Paints with the system's real colours (the recording canvas has stand-ins).
class GdiColourCanvas : public fake::RecordingCanvas {
 public:
  el::Color resolve(el::Color c) const override {
    if (!c.isRole()) return c;
    COLORREF r = win32::colorRef(c);
    return el::Color::rgb(GetRValue(r), GetGValue(r), GetBValue(r));
  }
};

GdiColourCanvas paint(fake::WindowRecord* w) {
  GdiColourCanvas c;
  w->onPaint(c);
  return c;
}

struct Image {
  int w, h;
  std::vector<uint32_t> px;
};

bool writeBmp(const std::string& path, const Image& img) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const int rowBytes = (img.w * 3 + 3) & ~3;
  const uint32_t dataSize = uint32_t(rowBytes) * img.h;
  auto u16 = [f](uint16_t v) { std::fputc(v & 0xFF, f); std::fputc(v >> 8, f); };
  auto u32 = [&](uint32_t v) { u16(uint16_t(v)); u16(uint16_t(v >> 16)); };
  std::fputs("BM", f);
  u32(54 + dataSize); u32(0); u32(54);
  u32(40); u32(uint32_t(img.w)); u32(uint32_t(img.h)); u16(1); u16(24);
  u32(0); u32(dataSize); u32(3780); u32(3780); u32(0); u32(0);
  std::vector<uint8_t> row(size_t(rowBytes), 0);
  for (int y = img.h - 1; y >= 0; --y) {  // bottom-up
    for (int x = 0; x < img.w; ++x) {
      uint32_t p = img.px[size_t(y) * img.w + x];
      row[size_t(x) * 3] = uint8_t(p);
      row[size_t(x) * 3 + 1] = uint8_t(p >> 8);
      row[size_t(x) * 3 + 2] = uint8_t(p >> 16);
    }
    std::fwrite(row.data(), 1, row.size(), f);
  }
  return std::fclose(f) == 0;
}

// Plays a recorded paint into an image at (ox, oy).
void compose(Image& img, const fake::RecordingCanvas& c, int ox, int oy) {
  auto put = [&](int x, int y, uint32_t p) {
    if (x >= 0 && y >= 0 && x < img.w && y < img.h) img.px[size_t(y) * img.w + x] = p;
  };
  for (const auto& op : c.ops) {
    const el::Rect& r = op.rect;
    if (op.op == "fill") {
      uint32_t p = c.resolve(op.color).toHex();
      for (int y = r.top; y < r.top + r.height; ++y)
        for (int x = r.left; x < r.left + r.width; ++x) put(ox + x, oy + y, p);
    } else if (op.op == "pixels") {
      for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
          put(ox + r.left + x, oy + r.top + y, c.lastPixels[size_t(y) * r.width + x]);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = argc > 1 ? argv[1] : ".";
  fake::FakeClock clock;
  GdiToolkit ui(clock);
  fake::FakeResources res;
  fake::FakePortList ports;
  fake::FakeSound sound(clock);
  fake::FakeSerial line(&clock);  // the panel never touches the port
  fake::FakePortDescriptions descriptions;
  fake::FakeDeviceWatch devices;
  el::Platform platform{ui, clock, res, ports, sound, line, descriptions, devices};
  auto root = ui.createAppWindow("", "");
  gauge::GaugePanelSchema schema(platform, *root);
  if (!ui.last) {
    std::fprintf(stderr, "no GDI surface\n");
    return 1;
  }
  auto windows = ui.windows();
  fake::WindowRecord* panel = windows[1];
  fake::WindowRecord* gaugeWindow = windows[2];

  el::setEventsOn(true);
  int failures = 0;
  for (int v = 0; v <= 5; ++v) {
    schema.GaugeInput.in(1).fire(el::Value::integer(v));
    const el::Rect& pb = panel->bounds;
    const el::Rect& gb = gaugeWindow->bounds;
    Image gaugeImg{gb.width, gb.height, schema.Gauge.pixels()};
    Image panelImg{pb.width, pb.height, std::vector<uint32_t>(size_t(pb.width) * pb.height)};
    compose(panelImg, paint(panel), 0, 0);
    compose(panelImg, paint(gaugeWindow), gb.left, gb.top);
    el::Size big = ui.last->size();
    Image bigImg{big.width, big.height, ui.last->readPixels()};
    std::string n = std::to_string(v);
    failures += !writeBmp(out + "/gauge-" + n + ".bmp", gaugeImg);
    failures += !writeBmp(out + "/panel-" + n + ".bmp", panelImg);
    failures += !writeBmp(out + "/gauge-big-" + n + ".bmp", bigImg);
  }
  el::setEventsOn(false);
  std::printf("rendered values 0 to 5 into %s\n", out.c_str());
  return failures ? 1 : 0;
}
