// Times the program's pre-read wait on the real clock: Sleep::hold on the
// Win32 performance clock, as the RX and TX ticks call it, N times; prints
// how far past the asked time each wait ended (from the performance
// counter) as one line of key=value pairs. It sets no goal.
//
//   wait_bench [best|plain|busy] [WAITS] [MICROSECONDS]
//
// best:  the program's own clock (the high-resolution timer where there is one);
// plain: the plain timer with the timer resolution raised, as on a system
//        without the high-resolution timer;
// busy:  every wait spins, as the busy-wait build does.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "elements/Sleep.h"
#include "platform/win32/win32_services.h"

int main(int argc, char** argv) {
  using Sleeping = win32::PerformanceClock::Sleeping;
  const char* mode = argc > 1 ? argv[1] : "best";
  int waits = argc > 2 ? std::atoi(argv[2]) : 200;
  long long us = argc > 3 ? std::atoll(argv[3]) : 200000;
  Sleeping how = !std::strcmp(mode, "plain") ? Sleeping::PlainTimer
                 : !std::strcmp(mode, "busy") ? Sleeping::Never
                                              : Sleeping::Best;
  if (waits < 1 || us < 1) return 2;
  win32::PerformanceClock clock(how);
  double perUs = clock.ticksPerSecond() / 1e6;
  std::vector<double> overshoot;
  for (int i = 0; i < waits; ++i) {
    int64_t t0 = clock.ticks();
    el::Sleep::hold(clock, us);
    overshoot.push_back((clock.ticks() - t0) / perUs - double(us));
  }
  std::sort(overshoot.begin(), overshoot.end());
  auto at = [&](double p) { return overshoot[size_t(p * (overshoot.size() - 1) + 0.5)]; };
  std::printf("mode=%s high_resolution=%d waits=%d us=%lld min_us=%.1f median_us=%.1f p95_us=%.1f max_us=%.1f\n",
              mode, clock.highResolution() ? 1 : 0, waits, us, overshoot.front(), at(0.5), at(0.95),
              overshoot.back());
  return 0;
}
