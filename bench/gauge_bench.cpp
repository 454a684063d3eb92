// The portable part of a gauge value change, on the host: a fresh copy of
// the kept background into the surface, needle and pivot (recorded, not
// rasterised, by the fake surface), read back and the 4 x 4 reduction.
// The GDI figures come from gauge_bench_win under Wine.
#include <benchmark/benchmark.h>

#include "gauge/AnalogGauge.h"
#include "gauge/gauge_panel_schema.h"
#include "gauge/reduce.h"
#include "tests/fakes/fake_surface.h"

namespace {

struct Picture {
  el::AnalogGaugeSettings s = gauge::gaugeSettings({8, 8, 138, 99});
  el::GaugeScale scale = el::checkedScale(s);
  fake::FakeSurface surface{138 * 4, 99 * 4};
  el::GaugePicture picture{s, scale, surface};
  Picture() { picture.drawBackground(); }
};

void BM_ValueChangePortable(benchmark::State& state) {
  Picture p;
  int i = 0;
  for (auto _ : state) {
    p.picture.show(1 + i++ % 5);
    p.surface.ops.clear();
    benchmark::DoNotOptimize(p.picture.pixels().data());
  }
}
BENCHMARK(BM_ValueChangePortable)->Unit(benchmark::kMicrosecond);

void BM_Reduce4x4(benchmark::State& state) {
  std::vector<uint32_t> img(552 * 396);
  for (size_t i = 0; i < img.size(); ++i) img[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
  for (auto _ : state) {
    auto out = el::reduce4x4(img.data(), 552, 396);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Reduce4x4)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
