// Times the gauge's real GDI drawing on Windows (or Wine): the full
// background draw, and one value change (a fresh copy of the background,
// needle and pivot, the 4 x 4 reduction). Google Benchmark is not packaged
// for MinGW, so this one times itself and prints figures; it sets no goal.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "gauge/AnalogGauge.h"
#include "gauge/gauge_panel_schema.h"
#include "platform/win32/win32_surface.h"

namespace {

// Median and best of `runs` timings of `op`, in microseconds.
void report(const char* name, int runs, const std::function<void(int)>& op) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> us;
  for (int i = 0; i < runs; ++i) {
    auto t0 = Clock::now();
    op(i);
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  std::sort(us.begin(), us.end());
  std::printf("%-36s median %8.1f us   best %8.1f us   (%d runs)\n", name, us[us.size() / 2],
              us.front(), runs);
}

}  // namespace

int main() {
  const el::AnalogGaugeSettings s = gauge::gaugeSettings({8, 8, 138, 99});
  const el::GaugeScale scale = el::checkedScale(s);
  const int k = el::GaugePicture::kDrawScale;
  auto surface = el::createWin32Surface(s.bounds.width * k, s.bounds.height * k, 1);
  if (!surface) {
    std::fprintf(stderr, "no GDI surface\n");
    return 1;
  }
  el::GaugePicture picture(s, scale, *surface);
  picture.drawBackground();
  picture.show(0);  // fonts and caches warm

  std::printf("gauge %dx%d drawn at %dx%d with GDI\n", s.bounds.width, s.bounds.height,
              s.bounds.width * k, s.bounds.height * k);
  report("background draw (once per gauge)", 50, [&](int) { picture.drawBackground(); });
  report("value change (copy, needle, reduce)", 1000, [&](int i) { picture.show(1 + i % 5); });
  return 0;
}
