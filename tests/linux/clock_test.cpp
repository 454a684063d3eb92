// The Linux clock: nanosecond ticks that only go forwards, and a sleep that
// is never short, takes the thread off the processor and runs nothing of the
// GLib loop meanwhile.
#include <gtest/gtest.h>

#include <glib.h>
#include <time.h>

#include "platform/linux/linux_services.h"

namespace {

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

TEST(MonotonicClock, SleepsAtLeastAsLongAsAskedWithoutSpinning) {
  lnx::MonotonicClock clock;
  for (int64_t us : {0, 1, 999, 1500, 20000, 150000}) {
    double cpu = cpuSeconds();
    int64_t start = clock.ticks();
    clock.sleep(us);
    int64_t slept = (clock.ticks() - start) * 1000000 / clock.ticksPerSecond();
    EXPECT_GE(slept, us);
    // Generous: a busy machine wakes the thread late, never early.
    EXPECT_LT(slept, us + 100000) << us;
    EXPECT_LT(cpuSeconds() - cpu, 0.01 + double(us) / 1e6 / 10) << "the thread spun";
  }
  EXPECT_EQ(clock.ticksPerSecond(), 1000000000);
}

TEST(MonotonicClock, SleepRunsNothingOfTheLoop) {
  lnx::MonotonicClock clock;
  int ran = 0;
  auto count = [](gpointer n) {
    ++*static_cast<int*>(n);
    return G_SOURCE_REMOVE;
  };
  g_timeout_add(1, count, &ran);
  g_idle_add(count, &ran);
  clock.sleep(30000);
  EXPECT_EQ(ran, 0);
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_EQ(ran, 2) << "both ran once the loop did";
}

}  // namespace
